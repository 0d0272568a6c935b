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

} // namespace fw
