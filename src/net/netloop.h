// The receive loops of the game protocol, one for the menu and one for a game.
#pragma once

#include <functional>
#include <string>

namespace fw {

struct Tudp_con;

// Receive what the sockets hold. `mainpass` is 1 for the frame's main pass and 0 for the
// pumping passes between the 1 ms sleeps of the frame pacing.
void netmenu(int mainpass);
void netgame(int mainpass);
// Whose port the game socket is asked for, which decides what a port that
// another program holds means.
enum class udpportfor {
    // A server's (-port, New Game): players look for the server there, so
    // a port that cannot be had leaves no socket at all, never one on
    // another port, and the failure's message box follows.
    server,
    // A client's (clientport: start-up, the server browser, a join): only
    // the answers to what it sends come back to it, so it goes on from a
    // port of the system's choosing.
    client,
};
// Opens the game socket on `port` (0: any free port), or moves it there.
// When `port` (not 0) cannot be had, the console, the log and standard
// output name the port and the system's reason; then `whose` decides (a
// server's unless said, the side that must not move), and a client's
// "UDP socket initialized" line names the port it got instead.
int initudp(int port, udpportfor whose = udpportfor::server);
// Sets serverip and serverport from a host name or dotted address,
// optionally followed by ":" and a port.
void setserveraddress(const std::string& address);

// The readers of the online services' messages, filled when the program is
// wired (the online services' `masterreply` and `browseranswer`); net only
// routes the messages to them. Both read from the packet being read, its id
// byte already read, and an empty one drops the rest of the packet.
// masterreplies: one reply of the online network's master server, as the
// game (menu 0) or the menu (menu 1) takes it. 0 to go on with the packet,
// below 0 to drop the rest of it, recv_unknown (game only) for an id the
// master server does not send.
extern std::function<int(int id, int menu)> masterreplies;  // filled by masterreply (online/masterreply.h)
// browseranswers: a browsed server's answer in the menu, message 250 (its
// ping) or 251 (its information). 0 to go on with the packet, 1 to drop the
// rest of it.
// Filled by browseranswer (online/browseranswer.h).
extern std::function<int(int id, const Tudp_con& from)> browseranswers;

// True for a connection that serves nothing the program keeps: no player's,
// not the server played on, not the online network's, no join waiting for
// the online network, not a leaving player's last messages. Such connections
// have a short idle limit and make room when the connection table is full.
bool sparecon(const Tudp_con& c);

// Test seam, not a feature: the game loop hands each message id to
// `dispatch` instead of the handlers (null: the handlers).
void test_netdispatch(std::function<int(int id)> dispatch);
// No test seam and no reader set, as at program start.
void resetnetloop();

} // namespace fw
