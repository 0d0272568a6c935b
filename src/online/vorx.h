// The client of the online network.
#pragma once

#include <cstdint>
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

// The online network's master server (0 before it is known); 1 once a reply
// of it was read; whether the hosted server is on its list and the seconds
// until the entry is renewed.
extern uint32_t vorxip;
extern int vorxport;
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

// Keeps the hosting server's entry on the online network; the game frame
// calls it every frame on a host with 0, the console with 1 to send the
// entry at once.
void vorxserver(int flag);
// Keeps the online-network login alive; the game frame calls it every frame.
void vorxlogin();

// Logs the account out of the online network, so that it no longer shows
// this program as online; nothing happens while not logged in.
void vorxlogout();

} // namespace fw
