#include "net/netloop.h"

namespace fw {

int hosting = 0;
int leavegame = 0;
int mapchanging = 0;

// No sockets are open until the connection layer exists, so there is nothing to receive.
void netmenu(int) {}
void netgame(int) {}

} // namespace fw
