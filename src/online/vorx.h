// The client of the online network.
#pragma once

#include "net/usercheck.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

// Starts the online-network client at start-up; with `offline` set it contacts nothing.
void vorxstart();

// The login: 0 not logged in, 1 logged in, 2 failed; seconds to the next
// login step (with state 0 and 0 or 1 the client logs in again at its next
// second); the account id (0 none); the name and password the login was made
// with; the account name shown while logged in.
extern int vorxstate;
extern int vorxcountdown;
extern int vorxuserid;
extern std::string vorxloginname;
extern std::string vorxloginpw;
extern std::string vorxloggedinname;

// The settings now hold this account name and password: a login made with
// others is forgotten, so that the client logs in again at its next second.
void vorxcredentials(const std::string& user, const std::string& password);
// Not logged in and no login made, as at program start.
void resetvorx();

// 1 once a reply of the online network's master server (its address is
// net/netstate.h's `vorxip`) was read; whether the hosted server is on its
// list and the seconds until the entry is renewed.
extern int masterseen;
extern int serverlisted;
extern int serverlistcountdown;

// The readers of the master server's replies that carry lists: each reads
// the rest of the reply from the packet being read.
void vorxrecvuser();    // a joining user's validation
void vorxrecvipusers(); // the users behind an address
void vorxrecvstate();   // friends' states
void vorxholepunch();   // a peer asking to be let through
void vorxrecvlist();    // the server list

// The names of users by id, as the master server tells them.
struct Tvorx_clientname {
    static void add(int id, const std::string& name);
};

// What the host does once the online network confirmed a check: admit the
// client waiting for it, or let the id of the player admitted at once count.
// The wiring sets it (the join handshake's); empty: nothing happens.
extern std::function<int(const Tvorx_ureq& check)> vorxconfirm;
// Test seam: the online network's answer that `userid` is logged in at
// `ip`, taken as the validation takes it: the first check of that address
// is settled (a matching id through vorxconfirm) and dropped. Not a feature.
void test_vorxanswer(uint32_t ip, int userid);

// Keeps the hosting server's entry on the online network; the game frame
// calls it every frame on a host with 0, the console with 1 to send the
// entry at once.
void vorxserver(int flag);
// Keeps the online-network login alive; the game frame calls it every frame.
void vorxlogin();
// The login's state message goes out now rather than at the client's next
// second, so that a server can check the login a join names.
void vorxloginnow();

// Logs the account out of the online network, so that it no longer shows
// this program as online; nothing happens while not logged in.
void vorxlogout();

// What the online network told about this program and the account: 1 when
// its version text differs from ours (a newer program is offered); 1 while
// the account has unread private messages; 1 once the online server list
// arrived, with the seconds until it is asked for again.
extern int vorxneedupdate;
extern int vorxunread;
extern int vorxlistreceived;
extern int vorxlistcountdown;
// Fills the window offering the newer version and opens it.
void showversion();

} // namespace fw
