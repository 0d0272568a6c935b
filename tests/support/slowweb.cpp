/*
 * Runs the server tool as a child process over a temporary folder and builds addresses for it. The
 * port comes from the tool's own output, so call start() before rated() or trickle(); until then
 * their addresses hold port 0.
 */
#include "support/slowweb.h"

#include "base/text.h"
#include "support/webserver.h"

#include <gtest/gtest.h>

namespace fw::testing {

bool Slowweb::start() {
    // Gives the tool a folder to serve even when the test has put no file.
    dir.put("www/.keep", "");
    if (!server.start("/usr/bin/python3",
                      {std::string(FW_SOURCE_DIR) + "/tests/support/tools/slowhttp.py", dir.at("www")},
                      dir.path()))
        return false;
    portnumber = listeningport(server);
    if (portnumber <= 0 || !waitlistening(portnumber)) {
        ADD_FAILURE() << "the slow web server did not start: " << server.output();
        return false;
    }
    return true;
}

std::string Slowweb::rated(int bytespersecond, const std::string& rel) const {
    return "127.0.0.1:" + itos(portnumber) + "/rate/" + itos(bytespersecond) + "/" + rel;
}

std::string Slowweb::trickle(int ms, int length) const {
    return "127.0.0.1:" + itos(portnumber) + "/trickle/" + itos(ms) + "/" + itos(length);
}

} // namespace fw::testing
