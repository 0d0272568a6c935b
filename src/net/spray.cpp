// The spray-logo relay: every player's logo reaches every client through the
// server, one logo per pump tick.
//
// Logos travel as kinds of message 28 (wire::spray and wire::sprayask with
// wire::spraylogo; reliable, appended to the connection's current packet):
// the server asks a client for its logo, a client sends its own and the
// server passes one on, naming its player. A bank
// is the compressed form of the logo's 1024 grey bytes. Only a bank that
// makes a logo is passed on: the host checks it when it arrives and again
// when it sends it.
#include "net/transfer.h"

#include "base/codec.h"
#include "base/state.h"
#include "game/player.h"
#include "net/netstate.h"
#include "net/recvcheck.h"
#include "net/udpcon.h"
#include "wire/messages.h"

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
    std::string m = wire::write(wire::spray{source, wire::spray_logo});
    wire::write(m, wire::spraylogo{from->spraybank});
    to->con->Createpacket(1, 0)->append(m);
}

void Ttrans_spray::clientsend() {
    const Tpl* me = localplayer;
    if (me == nullptr || hosting == 1 || serverip == 0 || serverport < 1 || serverport > 65535) return;
    if (me->spraybank.empty() || static_cast<int>(me->spraybank.size()) > maxbank) return;
    const auto con = Tudp_con::Get(serverip, static_cast<uint16_t>(serverport), 1);
    if (!con) return;
    std::string m = wire::write(wire::sprayask{wire::spray_logo});
    wire::write(m, wire::spraylogo{me->spraybank});
    con->Createpacket(1, 0)->append(m);
}

void Ttrans_spray::receive(int id, std::string bank) {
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
