// The receive loops of the game protocol, one for the menu and one for a game.
#pragma once

#include <functional>
#include <string>

namespace fw {

// Receive what the sockets hold. `mainpass` is 1 for the frame's main pass and 0 for the
// pumping passes between the 1 ms sleeps of the frame pacing.
void netmenu(int mainpass);
void netgame(int mainpass);
// Opens the game socket on `port` (0: any free port), or moves it there.
int initudp(int port);
// Sets serverip and serverport from a host name or dotted address,
// optionally followed by ":" and a port.
void setserveraddress(const std::string& address);

// Test seam, not a feature: the game loop hands each message id to
// `dispatch` instead of the handlers (null: the handlers).
void test_netdispatch(std::function<int(int id)> dispatch);
// No test seam set, as at program start.
void resetnetloop();

} // namespace fw
