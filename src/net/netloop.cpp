#include "net/netloop.h"

namespace fw {

// No sockets are open until the connection layer exists, so there is nothing to receive.
void netmenu(int) {}
void netgame(int) {}

} // namespace fw
