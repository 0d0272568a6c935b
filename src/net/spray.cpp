// The spray-logo relay: logos of players passed on to the other clients.
#include "net/transfer.h"

#include "base/standins.h"
#include "net/udpcon.h"

namespace fw {

// Stand-in: queues a logo relay (src/net/spray.cpp).
void Ttrans_spray::add(int dest, int source) {
    notestandin("Ttrans_spray.add", dest, source);
}
// Stand-in: sends the first queued logo (src/net/spray.cpp).
void Ttrans_spray::send() {}
// Stand-in: ends every spray-logo transfer (src/net/spray.cpp).
void Ttrans_spray::freeall() {}
// Stand-in: reads the logo bank of player `id` from the packet being read,
// keeps it as the player's logo and, on the host, queues it for the other
// players (src/net/spray.cpp). This one steps over the logo's bytes so
// that the packet's next message is read where it starts.
void Ttrans_spray::receive(int id) {
    notestandin("Ttrans_spray.receive", id);
    if (!udppacket || udppacket->avail() < 2) return;
    udppacket->rbytes(udppacket->rshort());
}
// Stand-in: appends message 28 kind 2 with the local player's logo bank to
// the server's connection (src/net/spray.cpp).
void Ttrans_spray::clientsend() {
    notestandin("Ttrans_spray.clientsend");
}

} // namespace fw
