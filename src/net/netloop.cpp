#include "net/netloop.h"

namespace fw {

// Stand-in: receives the menu's datagrams (server list answers, join replies)
// and hands them to their handlers (src/net/netloop.cpp).
void netmenu(int) {}
// Stand-in: receives the game's datagrams through the connection layer and
// runs the handler of each message (src/net/netloop.cpp).
void netgame(int) {}

} // namespace fw
