#include "net/server.h"

namespace fw {

// Stand-in: takes host or host:port as the server that the next connect
// joins (src/net/server.cpp).
void setserveraddress(const std::string&) {}
// Stand-in: joins that server through the join handshake
// (src/net/server.cpp).
void connect(int) {}
// Stand-in: sends the leave message to the server (or, when hosting, the
// game's end to every client), closes the connections, frees the game and
// returns to the menu (src/net/server.cpp). With no connections nobody is
// told.
void disconnect() {}
// Stand-in: opens the server's port, loads the configured map and enters the
// game as the host (src/net/server.cpp).
void startserver() {}
// Stand-in: frees the map, loads the named one and tells every client to
// follow (src/net/server.cpp).
void changemap(int, int, const std::string&) {}
// Stand-in: sends the value in force of a server setting to every client and
// prints its change notice; channel 0 copies every configured value into
// force at a server start (src/net/server.cpp).
void serversettings(int, int, int, const std::string&) {}

} // namespace fw
