// A web server on 127.0.0.1 that is slow but alive: the test tool
// tests/support/tools/slowhttp.py, serving the files put below its folder
// at a rate each address names, or trickling a body a byte at a time. It
// ends with the object.
//
//   Slowweb web;
//   web.put("files/big.map", bytes);
//   ASSERT_TRUE(web.start());
//   Thttp::addjob(web.rated(65536, "files/big.map"), "maps/big.map"); // 64 KB a second
//   Thttp::addjob(web.trickle(100, 5000), "gfx/slow.png");            // a byte every 100 ms
#pragma once

#include "support/program.h"
#include "support/tempfolder.h"

#include <string>

namespace fw::testing {

class Slowweb {
  public:
    // A file below the served folder ("files/a.map").
    void put(const std::string& rel, const std::string& bytes) { dir.put("www/" + rel, bytes); }
    // Starts the server; false (with the reason as a test failure) when it
    // does not listen.
    bool start();
    // The address of the file `rel`, served at `bytespersecond`.
    std::string rated(int bytespersecond, const std::string& rel) const;
    // The address of a body of `length` bytes sent a byte every `ms`.
    std::string trickle(int ms, int length) const;

  private:
    TempDir dir;
    Process server;
    int portnumber = 0;
};

} // namespace fw::testing
