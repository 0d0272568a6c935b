// The menu's network pump: the master server's and browsed servers'
// replies, the few game messages valid in the menu and the client's side of
// the join handshake.
#include "net/netloop.h"

namespace fw {

// Stand-in: receives the menu's datagrams (server list answers, join
// replies) and hands them to their handlers (src/net/netmenu.cpp).
void netmenu(int) {}

} // namespace fw
