#include "net/transfer.h"

#include "base/reset.h"
#include "base/standins.h"
#include "net/udpcon.h"

namespace fw {

std::vector<std::string> transferlist;
reclist<Ttrans> translist;
reclist<Ttrans_recv> recvlist;
reclist<Ttrans_spray> spraylist;
Ttimer transfertimer, spraytimer;
int transfertick, transferbudget;

void resettransferlist() {
    clearvalues(transferlist);
}

void resettransfers() {
    translist.freeall();
    recvlist.freeall();
    spraylist.freeall();
    clearvalues(transfertimer.time, spraytimer.time, transfertick, transferbudget);
}

// Stand-in: counts the download pairs of a list (src/net/transfer.cpp).
int countpairs(const std::vector<std::string>&) {
    return 0;
}
// Stand-in: the size limit of a download setting (src/net/transfer.cpp).
int sizelimit(int) {
    return 0;
}
// Stand-in: offers the map's files to the joining sender
// (src/net/transfer.cpp).
void starttransfer(int mapflag) {
    notestandin("starttransfer", mapflag);
}
// Stand-in: reads a join step 50 message (src/net/transfer.cpp). This one
// skips the rest of the packet.
void transfermsg() {
    notestandin("transfermsg");
    if (udppacket) udppacket->readpos = udppacket->size();
}
// Stand-in: the sender's transfer (src/net/transfer.cpp).
Ttrans* Ttrans::add() {
    return nullptr;
}
// Stand-in: queues a file (src/net/transfer.cpp).
void Ttrans::addfile(const std::string&) {}
// Stand-in: sends the next chunks (src/net/transfer.cpp).
void Ttrans::send() {}
// Stand-in: the connection's back-pressure (src/net/transfer.cpp).
int Ttrans::outbufferok() const {
    return 0;
}
// Stand-in: whether a player has a transfer (src/net/transfer.cpp).
int Ttrans::hastransfer(int) {
    return 0;
}
// Stand-in: ends the outgoing transfers of one player who leaves
// (src/net/transfer.cpp).
void Ttrans::free(int) {}
// Stand-in: ends every transfer of map files and resources to joining
// clients (src/net/transfer.cpp).
void Ttrans::freeall() {}
// Stand-in: sends the next pieces of every pending outgoing transfer at
// transfer_speed (src/net/transfer.cpp).
void transferpump() {}
// Stand-in: starts a received file (src/net/transfer.cpp).
void Ttrans_recv::ini(const std::string&, int) {}
// Stand-in: appends received bytes (src/net/transfer.cpp).
void Ttrans_recv::add(const std::string&, const bytebank&) {}
// Stand-in: saves a received file (src/net/transfer.cpp).
int Ttrans_recv::finish(const std::string&) {
    return 0;
}
// Stand-in: ends every transfer this client receives (src/net/transfer.cpp).
void Ttrans_recv::freeall() {}
// Stand-in: queues a logo relay (src/net/transfer.cpp).
void Ttrans_spray::add(int dest, int source) {
    notestandin("Ttrans_spray.add", dest, source);
}
// Stand-in: sends the first queued logo (src/net/transfer.cpp).
void Ttrans_spray::send() {}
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
