#include "net/netloop.h"

namespace fw {

// Stand-in: receives the menu's datagrams (server list answers, join replies)
// and hands them to their handlers (src/net/netloop.cpp).
void netmenu(int) {}
// Stand-in: receives the game's datagrams through the connection layer and
// runs the handler of each message (src/net/netloop.cpp).
void netgame(int) {}
// Stand-in: opens the game socket on the port or moves it there
// (src/net/netloop.cpp).
int initudp(int) {
    return 0;
}
// Stand-in: reads host[:port] into serverip and serverport
// (src/net/netloop.cpp).
void setserveraddress(const std::string&) {}

} // namespace fw
