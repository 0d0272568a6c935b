// The spray-logo relay: every player's logo reaches every client through the
// server, one logo per pump tick.
//
// Logos travel as sub-kinds of message 28 (reliable, appended to the
// connection's current packet; short = unsigned 16 bits, little-endian):
//   S>C  byte 0, byte 1                          the client is asked for its logo
//   C>S  byte 2, short n, n bytes                the sender's own logo bank
//   S>C  byte id, byte 2, short n, n bytes       the logo bank of player id
// A bank is the compressed form of the logo's 1024 grey bytes. Only a bank
// that makes a logo is passed on: the host checks it when it arrives and
// again when it sends it.
#include "net/transfer.h"

#include "base/codec.h"
#include "base/state.h"
#include "game/player.h"
#include "net/netstate.h"
#include "net/recvcheck.h"
#include "net/udpcon.h"

#include <memory>
#include <string>

namespace fw {

namespace {

// The grey bytes of a logo.
constexpr size_t logobytes = 32 * 32;
constexpr int maxbank = 65535;

// Whether the bank unpacks to exactly a logo's grey bytes.
bool validbank(const std::string& bank) {
    return !bank.empty() && uncompressbytes(bank, logobytes).size() == logobytes;
}

void writebank(Tudp_p& m, const std::string& bank) {
    m.wshort(static_cast<int>(bank.size()));
    m.append(bank);
}

} // namespace

void Ttrans_spray::add(int dest, int source) {
    bool queued = false;
    spraylist.each([&](Ttrans_spray& job) {
        queued = job.dest == dest && job.source == source;
        return !queued;
    });
    if (queued) return;
    auto job = std::make_shared<Ttrans_spray>();
    job->dest = dest;
    job->source = source;
    spraylist.add(std::move(job));
}

void Ttrans_spray::send() {
    Ttrans_spray* first = nullptr;
    spraylist.each([&](Ttrans_spray& job) {
        first = &job;
        return false;
    });
    if (first == nullptr) return;
    const int dest = first->dest;
    const int source = first->source;
    spraylist.free(first);
    const Tpl* to = Tpl::get(dest);
    const Tpl* from = Tpl::get(source);
    if (to == nullptr || from == nullptr || !to->con || !validbank(from->spraybank) ||
        static_cast<int>(from->spraybank.size()) > maxbank)
        return;
    Tudp_p m;
    m.wbyte(28);
    m.wbyte(source);
    m.wbyte(2);
    writebank(m, from->spraybank);
    to->con->Createpacket(1, 0)->append(m.d);
}

void Ttrans_spray::clientsend() {
    const Tpl* me = localplayer;
    if (me == nullptr || hosting == 1 || serverip == 0 || serverport < 1 || serverport > 65535) return;
    if (me->spraybank.empty() || static_cast<int>(me->spraybank.size()) > maxbank) return;
    const auto con = Tudp_con::Get(serverip, static_cast<uint16_t>(serverport), 1);
    if (!con) return;
    Tudp_p m;
    m.wbyte(28);
    m.wbyte(2);
    writebank(m, me->spraybank);
    con->Createpacket(1, 0)->append(m.d);
}

void Ttrans_spray::receive(int id) {
    if (!needs(2)) {
        if (udppacket && udppacket->avail() > 0) udppacket->rbytes(udppacket->avail());
        return;
    }
    const int n = udppacket->rshort();
    // A logo cut short is no logo, and its bytes are no messages either.
    if (!needs(n)) {
        udppacket->rbytes(udppacket->avail());
        return;
    }
    std::string bank(udppacket->d.data() + udppacket->readpos, static_cast<size_t>(n));
    udppacket->rbytes(n);
    Tpl* owner = Tpl::get(id);
    if (owner == nullptr) return;
    owner->spraybank = std::move(bank);
    if (owner->getspray() != 1 || hosting != 1) return;
    // Every client in the game gets it; one still joining gets every logo
    // when it has loaded the map.
    playerlist.each([&](Tpl& p) {
        if (p.con && p.net_mode == 1 && &p != localplayer && p.id != id) add(p.id, id);
    });
}

void Ttrans_spray::freeall() {
    spraylist.freeall();
}

} // namespace fw
