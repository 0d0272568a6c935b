// The client of the online network: one master server, reached over UDP on
// the game's socket through the connection layer (its address is
// net/netstate.h's `vorxip` and `vorxport`).
//
// The settings folder's vorx.dat names it, three lines: the master's host
// names or dotted addresses separated by "|", its port, and the stamp of the
// news last shown. An empty host line (as shipped) means no master: the
// program then looks up no name and every sender below stays silent. The
// start-up checks the version and loads news (blocking, with time-outs);
// the frame loop then logs the account in and keeps the login alive, keeps
// a hosted server's entry on the online list and asks about the user ids of
// joining players (net/usercheck.h). The master's replies are read in
// online/masterreply.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace fw {

// The colour of the online network's console lines.
extern const std::string vorxgreen;

struct Tudp_con;

// Start-up: reads vorx.dat, resolves the master, opens the game socket and
// checks version and news; with the command line's -offline it contacts
// nothing.
void vorxstart();

// The start-up's reading of one message from the master (its id read) in
// phase 0 (waiting for the version) or 1 (for the news): the next phase (1
// the news, 5 done), or -1 for a message the phase does not expect.
int vorxstartanswer(int id, int phase);

// vorx.dat's lines: the host list, the news stamp (its port is `vorxport`).
extern std::string vorxhosts;
extern std::string vorxnewsstamp;
// Reads vorx.dat from the settings folder: 1, or 0 (with the error line)
// when it is missing or damaged, which leaves the client offline.
int vorxreadfile();
// Writes the three lines back to the settings folder's vorx.dat.
void vorxwritefile();

// The login: 0 not logged in, 1 logged in, 2 failed; seconds to the next
// login step; seconds to the next unread-messages poll in the menu; the
// account id (0 none); the name and password the login was made with; the
// account name shown while logged in.
extern int vorxstate;
extern int vorxcountdown;
extern int vorxpingcountdown;
extern int vorxuserid;
extern std::string vorxloginname;
extern std::string vorxloginpw;
extern std::string vorxloggedinname;

// The settings now hold this account name and password: a login made with
// others is forgotten, so that the client logs in again at its next second.
void vorxcredentials(const std::string& user, const std::string& password);
// Not logged in and no login made, as at program start.
void resetvorx();

// 1 once a reply of the master server was read; whether the hosted server
// is on its list (0 not listed, 1 listed) and the seconds until its entry
// is sent again.
extern int masterseen;
extern int serverlisted;
extern int serverlistcountdown;

// The connection to the master, fetched anew for every send (created when
// missing); null while there is no master (`vorxip` 0) or no game socket.
extern std::shared_ptr<Tudp_con> vorxserverlist;
std::shared_ptr<Tudp_con> vorxconnection();

// The readers of the master's replies that carry records: each reads its
// message from the packet being read and stops at its end; false when the
// message was cut short (the rest of the packet is then dropped).
// 13 to the master: who is logged in at a joining client's address `ip`,
// the client claiming `userid`; nothing without a master.
void vorxcheckuser(uint32_t ip, int userid);
bool vorxrecvuser();    // 13: who is logged in at a joining client's address
bool vorxrecvipusers(); // 14: the users behind an address
bool vorxrecvstate();   // 17: the friends' states, or the unread flag
bool vorxholepunch();   // 18: a joining client asks to be let through
void vorxrecvlist();    // 20: the server list

// Keeps the hosting server's entry on the online network and runs the
// validation of joining players once a second; the game frame calls it
// every frame on a host with 0, vorx_addserver with 1 to send at once.
void vorxserver(int force);
// Once a second: the login, its keep-alive and the unread-messages poll.
void vorxlogin();
// The unread-messages poll, every 20 seconds in the menu while logged in.
void vorxping();
// The login's state message goes out now rather than at the client's next
// second, so that a server can check the login a join names.
void vorxloginnow();
// Logs the account out of the online network at once; nothing happens
// while not logged in.
void vorxlogout();

// Masks or unmasks (`scramblemodes`, base/codec.h) a text with a key: each
// character plus (minus) the key's character at a position that runs
// through all of the key but its last character, wrapping by 255. Any
// other mode gives "".
std::string vorxscramble(const std::string& text, const std::string& key, int mode);
// The keys of the login's account name and password.
extern const std::string vorxuserkey;
extern const std::string vorxpasskey;

// What the online network told about this program and the account: 1 when
// its version text differs from ours, and that text; 1 while the account
// has unread private messages; 1 once the online server list arrived, with
// the seconds until it is asked for again.
extern int vorxneedupdate;
extern std::string vorxlatestversion;
extern int vorxunread;
extern int vorxlistreceived;
extern int vorxlistcountdown;
// Fills the window offering the newer version and opens it.
void showversion();

// The console's commands of the online network: vorx_checkip,
// vorx_getname, vorx_ping, vorx_info, vorx_addserver.
void registervorxcommands();

// Test seam: how a host name is looked up (the platform's resolver when
// empty), so that tests never ask a real one. Not a feature.
void test_vorxresolver(std::function<uint32_t(const std::string& name)> resolver);

} // namespace fw
