// What the network asks of the online services above it (src/online): the
// account the online login holds and its renewal, the hosted server's entry
// on the master server's list, the browser's recently joined servers and
// the HTTP downloads a server offers. The program fills the slots with the
// online services' functions when it is wired (app/wiring.cpp); an empty
// slot does nothing and answers 0, so the network runs and is tested
// without the online services. Their messages reach them through
// `masterreplies` and `browseranswers` (net/netloop.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

struct Tonlinelinks {
    // The account id of the online login (0 none), and 1 while logged in
    // (online/vorx.h's vorxuserid and vorxstate).
    std::function<int()> userid;
    std::function<int()> loggedin;
    // The login is renewed at the client's next second; at once, so that a
    // server can check the login a join names; the login's every-frame step.
    std::function<void()> relogin;
    std::function<void()> loginnow;  // filled by vorxloginnow (online/vorx.h)
    std::function<void()> login;  // filled by vorxlogin (app/settingseffects.h)
    // 1 while the hosted server is on the master server's list; its entry
    // sent anew at the next second.
    std::function<int()> listed;
    std::function<void()> relist;
    // Asks the master server which user is logged in at a joining client's
    // address `ip`, the client claiming `userid` (net/usercheck.h).
    std::function<void(uint32_t ip, int userid)> checkuser;  // filled by vorxcheckuser (online/vorx.h)
    // The server joined goes into the browser's recently joined list
    // (online/serverlist.h).
    std::function<void(uint32_t ip, int port)> recent;
    // HTTP (online/http.h): queues the download of `url` into the local file
    // `path` unless it is queued already; 1 while downloads are pending;
    // every pending download cancelled.
    // Filled by Thttp::addjob (online/http.h).
    std::function<void(const std::string& url, const std::string& path)> download;
    std::function<int()> downloading;  // filled by Thttp::pending (online/http.h)
    std::function<void()> stopdownloads;  // filled by Thttp::reset (online/http.h)
};

extern Tonlinelinks onlinelinks;

// Empties every slot.
void resetonlinelinks();

} // namespace fw
