// A fuzz target for the server's side of the join: any join steps, file
// requests and spray logos from joining clients and joined players, read by
// the host's handlers.
//
// Input: a settings byte, then the rest in one of two forms. The settings
// byte: bit 0 a join password ("pw"), bit 1 claimed ids are checked first,
// bit 2 at most three clients an address, bit 3 map transfers on, bit 4
// spray transfers on, bit 5 the map is "joinduel" with the checksum the
// recorded joins' clients send for it, bit 7 the second form.
//
// First form: records of [control byte][length byte][body] until the bytes
// end, each read by the handlers directly. A record's body
// is one message (its id byte first; only 252, the join, and 28, the logos,
// are handed on) from the sender that control bits 0-1 name: two joining
// clients at 127.0.0.1:45000 and :45001, or the joined players 2 and 3.
// Control bit 2: afterwards the online network confirms the first waiting
// check; bit 3: afterwards 20 seconds pass for the join watch. After every
// record the pump sends one queued logo and what was sent is dropped.
//
// Second form: a recording of the tests' UDP proxy in front of a server
// while a client joined (fuzz/datagramfeed.h): what the client sent comes
// from 127.0.0.1:45000 through the connection layer into the host's receive
// loop, with the transfer and logo pumps after every pass; what the server
// sent is left out.
//
// The game: a small floor map with the host's own player, the joined
// players 2 and 3, a bot, an item on the ground, objects and a hostage, on a
// server of six players that reserves the ids 7 and 9. After every record:
// every player's id is in 1..32, no two players share a connection or an
// address and port, and the relay queue stays within one job per pair.
//
// The same entry point serves the libFuzzer program of the clang build
// (join_fuzz, which defines FW_FUZZ_ENTRY) and the seeded mutation test in
// join_fuzz_test.cpp that every build runs.
#include "fuzz/datagramfeed.h"
#include "support/netfixture.h"

#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hostages.h"
#include "net/join.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/transfer.h"
#include "net/usercheck.h"
#include "online/vorx.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace {

[[noreturn]] void fail(const char* what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("join_fuzz: %s\n", what);
    std::fflush(stdout);
    std::abort();
}

void setup(int flags) {
    using namespace fw;
    using namespace fw::testing;
    objectmap(8, 8, 100000, 1);
    // Console lines stay on the console: no log file in the working folder.
    cfg::debuglog = 0;
    hosting = 1;
    Tpl& host = playerat(1, 1, 48, 48);
    host.name = "Host";
    host.spraybank = compressbytes(std::string(1024, 'h'));
    localplayer = &host;
    joinedplayer(2, 1, 80, 80).vorxid = 9;
    joinedplayer(3, 2, 120, 120).spraybank = compressbytes(std::string(1024, '3'));
    Tpl& bot = playerat(4, 2, 160, 160);
    bot.bot = 1;
    objectat(1, 40, 2, 2);
    objectat(2, 1, 3, 3, 1);
    Titem::add(-1, 30, 4, 4);
    if (Thostage* h = Thostage::add(1)) {
        h->x = 100;
        h->y = 100;
    }
    cfg::sv_maxplayers[1] = 6;
    // The recordings' server ran joinduel: with bit 5 their clients find
    // their map and join to the end.
    const bool duel = (flags & 0x20) != 0;
    cfg::sv_map[1] = duel ? "joinduel" : "de_test";
    mapname = cfg::sv_map[1];
    maphash = duel ? "456|10317" : "100|5";
    cfg::mp_reservations = "7,9";
    cfg::sv_password[1] = (flags & 1) != 0 ? "pw" : "";
    cfg::sv_checkvorxlogin = (flags & 2) != 0 ? 1 : 0;
    cfg::sv_vorxonly[1] = 0;
    cfg::mp_maxclientsip = (flags & 4) != 0 ? 3 : 0;
    cfg::sv_maptransfer[1] = static_cast<uint8_t>((flags >> 3) & 1);
    cfg::sv_spraytransfer[1] = static_cast<uint8_t>((flags >> 4) & 1);
    serverinfolines = {"Welcome", "to the test"};
    transferlist = {"gfx/extra.png", "http://127.0.0.1/x.png>gfx/x.png"};
}

std::shared_ptr<fw::Tudp_con> sender(int which) {
    using namespace fw::testing;
    switch (which & 3) {
    case 0: return strangercon(45000);
    case 1: return strangercon(45001);
    case 2: return fw::Tudp_con::Get(fw::sock::loopback, peerport(2), 1);
    default: return fw::Tudp_con::Get(fw::sock::loopback, peerport(3), 1);
    }
}

void check() {
    using namespace fw;
    std::set<const Tudp_con*> cons;
    std::set<std::pair<uint32_t, uint16_t>> addresses;
    playerlist.each([&](Tpl& p) {
        if (p.id < 1 || p.id > 32) fail("a player id out of range");
        if (p.con && !cons.insert(p.con.get()).second) fail("two players on one connection");
        if (p.con && !addresses.insert({p.ip, p.port}).second) fail("two players at one address and port");
    });
    if (spraylist.size() > 32 * 32) fail("the relay queue grew past one job per pair");
}

void dropsent() {
    fw::udpconlist.each([](fw::Tudp_con& c) {
        c.out.clear();
        c.lp = nullptr;
        c.sent.clear();
    });
}

// The second form: the recording's client datagrams through the host's
// receive loop.
void recorded(const uint8_t* data, size_t size) {
    using namespace fw;
    std::deque<fuzz::feedlink::datagram> queue;
    udpstream = std::make_unique<fuzz::feedlink>(&queue);
    int32_t clock = 1000000;
    sys::test_setclock(clock);
    clockms = clock;
    fuzz::feeddatagrams(
        data, size, true, queue, [](int direction) { return direction == 0 ? 45000 : -1; },
        [&](int n) {
            fuzz::feedpass(queue, n, clock, [](int main) { netgame(main); }, [] {
                Ttrans_spray::send();
                dropsent();
                check();
            });
        },
        [] { return true; });
    udpstream.reset();
    sys::test_releaseclock();
}

} // namespace

int joinfuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    if (size == 0) return 0;
    setup(data[0]);
    if ((data[0] & 0x80) != 0) {
        recorded(data, size);
        udppacket = nullptr;
        udppacketcon = nullptr;
        return 0;
    }
    size_t at = 1;
    while (at + 2 <= size) {
        const int control = data[at];
        const size_t length = data[at + 1];
        at += 2;
        if (length > size - at) break;
        const std::string body(reinterpret_cast<const char*>(data) + at, length);
        at += length;
        if (!body.empty() && (static_cast<uint8_t>(body[0]) == fw::wire::id(fw::wire::msg::join) ||
                              static_cast<uint8_t>(body[0]) == fw::wire::id(fw::wire::msg::spray))) {
            fw::testing::deliver(body, sender(control));
        }
        if ((control & 4) != 0 && !vorxureqlist.empty())
            Tvorx_ureq::getanswer(vorxureqlist.front().ip, vorxureqlist.front().userid);
        if ((control & 8) != 0)
            for (int s = 0; s < 20; ++s) joinwatch();
        Ttrans_spray::send();
        dropsent();
        check();
    }
    udppacket = nullptr;
    udppacketcon = nullptr;
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return joinfuzzinput(data, size);
}
#endif
