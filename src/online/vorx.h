// The client of the online network.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

struct Tudp_con;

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

// One joining client's claimed user id, waiting for the online network to
// say who is logged in at the client's address.
struct Tvorx_ureq {
    uint32_t ip = 0;
    uint16_t port = 0;
    int userid = 0;       // the id the client claims
    std::string name;     // the name it asked for
    std::string spray;    // its spray logo's name
    int joinmode = 0;     // its join mode
    std::shared_ptr<Tudp_con> con; // its connection
    int attempts = 0;     // requests made so far

    // Queues the check of a joining client's claimed id, or renews the one
    // of the same address and port.
    static void add(uint32_t ip, uint16_t port, int userid, const std::string& name, const std::string& spray,
                    int joinmode, std::shared_ptr<Tudp_con> con);
};
// The checks waiting for an answer, in the order they were queued.
extern std::vector<Tvorx_ureq> vorxureqlist;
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
