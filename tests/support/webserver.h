// Web servers on 127.0.0.1 for the download tests. `Webserver` is a real
// lighttpd with a configuration of the test's own: a folder of files, python3
// CGI scripts and redirects (lighttpd's url.redirect). `Hostileweb` is
// tests/support/tools/hostilehttp.py, for the answers a real server does not
// give (a negative or overlong content length, a head that never ends, a
// body that ends or stalls before its length). Both end with the object.
//
//   Webserver web;
//   web.put("files/a.png", bytes);
//   web.redirect("^/moved/(.*)$", "/files/$1");
//   ASSERT_TRUE(web.start());
//   Thttp::addjob(web.address("/moved/a.png"), "gfx/a.png");
#pragma once

#include "support/program.h"
#include "support/tempfolder.h"

#include <string>
#include <utility>
#include <vector>

namespace fw::testing {

class Webserver {
  public:
    // A file below the served folder ("files/a.png").
    void put(const std::string& rel, const std::string& bytes) { dir.put("www/" + rel, bytes); }
    // A python3 script run for requests of `rel` (ending in ".py").
    void cgi(const std::string& rel, const std::string& source) { put(rel, source); }
    // Requests matching `pattern` are sent on to `to` (a 301).
    void redirect(const std::string& pattern, const std::string& to) { redirects.emplace_back(pattern, to); }
    // Starts lighttpd on a free port and waits until it accepts
    // connections; false (with the reason as a test failure) otherwise.
    bool start();
    // "127.0.0.1:PORT" + path: an address as a server announces it.
    std::string address(const std::string& path) const;
    int port() const { return portnumber; }
    std::string log();

  private:
    TempDir dir;
    Process server;
    std::vector<std::pair<std::string, std::string>> redirects;
    int portnumber = 0;
};

class Hostileweb {
  public:
    bool start();
    std::string address(const std::string& path) const;

  private:
    Process server;
    TempDir dir;
    int portnumber = 0;
};

// True once 127.0.0.1:`port` accepts a TCP connection, within `timeoutms`.
bool waitlistening(int port, int timeoutms = 10000);

} // namespace fw::testing
