#include "net/transfer.h"

#include "base/reset.h"
#include "base/standins.h"
#include "net/udpcon.h"

namespace fw {

std::vector<std::string> transferlist;

void resettransferlist() {
    clearvalues(transferlist);
}

// Stand-in: ends every transfer of map files and resources to joining
// clients (src/net/transfer.cpp).
void Ttrans::freeall() {}
// Stand-in: ends the outgoing transfers of one player who leaves
// (src/net/transfer.cpp).
void Ttrans::free(int) {}
// Stand-in: sends the next pieces of every pending outgoing transfer at
// transfer_speed (src/net/transfer.cpp).
void transferpump() {}
// Stand-in: ends every transfer this client receives (src/net/transfer.cpp).
void Ttrans_recv::freeall() {}
// Stand-in: ends every spray-logo transfer (src/net/transfer.cpp).
void Ttrans_spray::freeall() {}
// Stand-in: reads the logo bank of player `id` from the packet being read,
// keeps it as the player's logo and, on the host, queues it for the other
// players (src/net/transfer.cpp). This one steps over the logo's bytes so
// that the packet's next message is read where it starts.
void Ttrans_spray::receive(int id) {
    notestandin("Ttrans_spray.receive", id);
    if (!udppacket || udppacket->avail() < 2) return;
    udppacket->rbytes(udppacket->rshort());
}
// Stand-in: appends message 28 kind 2 with the local player's logo bank to
// the server's connection (src/net/transfer.cpp).
void Ttrans_spray::clientsend() {
    notestandin("Ttrans_spray.clientsend");
}

} // namespace fw
