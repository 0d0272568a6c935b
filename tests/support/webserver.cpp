/*
 * Runs real web servers as child processes for tests, and hands out loopback addresses on them.
 * One start writes a lighttpd configuration into the test's directory and picks the port
 * beforehand; the other launches a Python script and learns the port from what it prints. Both
 * return true only after a probe has connected over TCP. An address is meaningful only after a
 * successful start, which sets the port number.
 */
#include "support/webserver.h"

#include "base/text.h"
#include "platform/sock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace fw::testing {

// Connects a fresh socket on each try, since a refused one tells nothing about the next. The
// deadline is checked only between tries, so the call can overrun timeoutms by one probe and one
// sleep.
bool waitlistening(int port, int timeoutms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutms);
    while (std::chrono::steady_clock::now() < deadline) {
        sock::Tcp probe;
        if (probe.connect(sock::loopback, static_cast<uint16_t>(port))) {
            probe.wait(200, true);
            if (probe.state() == sock::Tcp::State::connected) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool Webserver::start() {
    portnumber = freeport();
    if (portnumber == 0) return false;
    std::string conf = "server.document-root = \"" + dir.at("www") + "\"\n";
    conf += "server.bind = \"127.0.0.1\"\n";
    conf += "server.port = " + itos(portnumber) + "\n";
    conf += "server.errorlog = \"" + dir.at("error.log") + "\"\n";
    conf += "server.modules += (\"mod_redirect\", \"mod_cgi\")\n";
    conf += "cgi.assign = (\".py\" => \"/usr/bin/python3\")\n";
    conf += "mimetype.assign = (\"\" => \"application/octet-stream\")\n";
    // The pairs become one list, so {a, b} and {c, d} give ("a" => "b", "c" => "d"). They are read
    // only here: fill redirects before starting.
    if (!redirects.empty()) {
        conf += "url.redirect = (";
        for (size_t i = 0; i < redirects.size(); ++i) {
            if (i > 0) conf += ", ";
            conf += "\"" + redirects[i].first + "\" => \"" + redirects[i].second + "\"";
        }
        conf += ")\n";
    }
    dir.put("www/.keep", "");
    const std::string file = dir.put("lighttpd.conf", conf);
    // With -D lighttpd stays in the foreground, so the child started here is the server itself.
    if (!server.start("/usr/sbin/lighttpd", {"-D", "-f", file}, dir.path())) return false;
    if (!waitlistening(portnumber)) {
        ADD_FAILURE() << "lighttpd did not start: " << server.output() << log();
        return false;
    }
    return true;
}

std::string Webserver::address(const std::string& path) const {
    return "127.0.0.1:" + itos(portnumber) + path;
}

std::string Webserver::log() {
    std::string text;
    std::ifstream in(dir.at("error.log"));
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return text;
}

bool Hostileweb::start() {
    if (!server.start("/usr/bin/python3",
                      {std::string(FW_SOURCE_DIR) + "/tests/support/tools/hostilehttp.py", "0"}, dir.path()))
        return false;
    // The whole line: a Python whose output is unbuffered writes the words
    // and the number of one print apart.
    const auto listening = [this] {
        const std::string out = server.output();
        const size_t at = out.find("listening ");
        return at != std::string::npos && out.find('\n', at) != std::string::npos;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Stops early if the script exits, rather than waiting out the 30 seconds.
    while (!listening() && server.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!listening()) {
        ADD_FAILURE() << "the hostile web server did not start: " << server.output();
        return false;
    }
    const std::string out = server.output();
    // Skips the 10 characters of "listening ", so "listening 8123" yields 8123.
    portnumber = toint(trim(out.substr(out.find("listening ") + 10)));
    return portnumber > 0 && waitlistening(portnumber);
}

std::string Hostileweb::address(const std::string& path) const {
    return "127.0.0.1:" + itos(portnumber) + path;
}

} // namespace fw::testing
