#include "net/connect.h"

namespace fw {

// Stand-in: remembers the server for a reconnect, opens the socket and sends
// the join request (src/net/connect.cpp).
void connect(int) {}
// Stand-in: the join completed; the game begins as a client
// (src/net/connect.cpp).
void serverjoined() {}
// Stand-in: announces a joined player (host) or makes his record (client)
// (src/net/connect.cpp).
void playernotice(int, const std::string&, const std::string&) {}
// Stand-in: fades the game out and returns to the menu once leaving is due
// (src/net/connect.cpp).
void disconnect() {}

} // namespace fw
