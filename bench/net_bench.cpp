// The receive loop of the connection layer: udpupdate reading a batch of
// datagrams and udpreceive handing out every packet, each packet checked by
// a flood guard as the game's handlers do, with 1,000 connections listed and
// 100,000 guard records kept. Over the in-memory network (the layer alone)
// and over a loopback socket (with the system's receive calls). Items per
// second are datagrams.
#include "base/state.h"
#include "core/settings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/floodguard.h"
#include "net/netloop.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "support/memlink.h"
#include "support/netfixture.h"
#include "support/objectfixture.h"
#include "wire/messages.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace fw;

constexpr uint32_t hostip = 0x0A000001;
constexpr uint16_t hostport = 36963;

// 1,000 connections listed (most of them idle) and 100,000 guard records.
void fill() {
    resetudpcon();
    resetfloodguards();
    clockms = 1000;
    for (uint32_t i = 0; i < 1000; ++i) Tudp_con::Create(0x0B000000 + i, 5000);
    // Windows as long as they come, so the records stay while the clock
    // moves on by 1 ms a pass.
    for (uint32_t i = 0; i < 100000; ++i) Tfloodguard::guard(0x0C000000 + i, 7, 200, 65535);
}

// A datagram: an unreliable packet (id 1, as before any reliable one) with
// one small message.
const std::string datagram = std::string("\x01\x00\x07", 3) + std::string(24, 'm');

// One pass as the game's packet loop makes it. The senders' guards have
// windows of 1 ms, so none of them is refused.
int64_t pass() {
    ++clockms;
    udpupdate();
    int64_t packets = 0;
    while (auto p = udpreceive()) {
        const int msg = p->rbyte();
        if (Tfloodguard::guard(udppacketcon->ip, static_cast<uint8_t>(msg), 255, 1) == 1) ++packets;
        p->rbytes(p->avail());
    }
    return packets;
}

void BM_ReceiveLoop_Memory(benchmark::State& state) {
    fill();
    fw::testing::memnet net(1);
    udpstream = net.link(hostip, hostport);
    int64_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t i = 0; i < 1000; ++i) net.inject(0x0B000000 + i, 5000, hostip, hostport, datagram);
        state.ResumeTiming();
        items += pass();
    }
    state.SetItemsProcessed(items);
    resetudpcon();
    resetfloodguards();
}
BENCHMARK(BM_ReceiveLoop_Memory)->Name("BM_ReceiveLoop/memory")->Unit(benchmark::kMicrosecond);

void BM_ReceiveLoop_Socket(benchmark::State& state) {
    fill();
    if (udpopen() == 0) {
        state.SkipWithError("no socket");
        return;
    }
    const uint16_t port = udpsocket()->GetLocalPort();
    // 64 senders: as many connections as one address may have.
    std::vector<std::unique_ptr<sock::Udp>> senders;
    for (int i = 0; i < udp_maxconsperip; ++i) {
        auto s = std::make_unique<sock::Udp>();
        if (!s->open(0, false, sock::loopback)) break;
        senders.push_back(std::move(s));
    }
    int64_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A batch the socket's receive buffer holds, and fewer than a guard
        // allows one address in a window.
        for (int round = 0; round < 3; ++round)
            for (auto& s : senders) s->send(sock::loopback, port, datagram);
        state.ResumeTiming();
        items += pass();
    }
    state.SetItemsProcessed(items);
    resetudpcon();
    resetfloodguards();
}
BENCHMARK(BM_ReceiveLoop_Socket)->Name("BM_ReceiveLoop/socket")->Unit(benchmark::kMicrosecond);

// The game's receive loop on a host: netgame reading datagrams from 16
// joined players and handing each message to its handler, 80% position and
// rotation (13, each checked against the map and the speed limit), 10% shots
// (7: the players hold rifles in a live round, so a shot the fire rate
// allows is traced through the map and the players) and 10% damage reports
// (17, which only the server sends: refused by the side check). The players
// are connection layers of their own on the in-memory network, each message
// in a datagram of its own, and they acknowledge what the host sends them
// (between the measured passes), so no connection is ever given up. 1,000
// datagrams are about three seconds of their traffic, and the clock moves on
// by that much: no flood guard drops anything. Between the passes, too, the
// rifles are loaded again as the game frame's reload would; the shots hit
// for no damage, so that everybody stays in the game. Items per second are
// the players' datagrams.
void BM_GameReceive(benchmark::State& state) {
    constexpr int players = 16;
    constexpr int ak47 = 30;
    constexpr int perpass = 1000;
    int32_t clock = 1000;
    fw::testing::objectmap(40, 40, clock, 1);
    fw::testing::plainshots();
    cfg::mp_damagefactor = 0;
    sys::test_setclock(clock);
    defineitems();
    roundlive = 1;
    cfg::debug = 0;
    fw::testing::memnet net(2);
    udpstream = net.link(hostip, hostport);
    std::vector<udpside> sides(players);
    for (int i = 0; i < players; ++i) {
        const int id = 2 + i;
        Tpl& p = fw::testing::joinedplayer(id, id % 2 + 1, float(64 + 40 * id), float(64 + 20 * id));
        if (Titem* w = Titem::give(id, ak47, 1000000, 30)) p.weapon = w;
        udpside& side = sides[size_t(i)];
        side.stream = net.link(sock::loopback, fw::testing::peerport(id));
        udpexchange(side);
        Tudp_con::Get(hostip, hostport, 1);
        udpexchange(side);
    }
    auto message = [](int n, int id) {
        if (n % 10 == 8) return wire::write(wire::fireask{});
        if (n % 10 == 9) return wire::write(wire::damage{id, 1, 90, 0});
        return wire::write(
            wire::posrotask<wire::msg::posrotrun>{64 + 40 * id + n % 3, 64 + 20 * id, float(n % 360)});
    };
    int64_t items = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clock += 3000;
        sys::test_setclock(clock);
        clockms = clock;
        playerlist.each([](Tpl& p) {
            p.reload = 0;
            if (p.weapon) p.weapon->ammoin = 30;
        });
        // Each player reads what the host sent (acknowledging it) and sends
        // his share of the datagrams.
        for (int i = 0; i < players; ++i) {
            udpside& side = sides[size_t(i)];
            udpexchange(side);
            auto con = Tudp_con::Get(hostip, hostport, 1);
            for (int k = i; k < perpass; k += players) con->Createpacket(0, 1)->append(message(n + k, 2 + i));
            udpupdate();
            while (auto p = udpreceive()) p->rbytes(p->avail());
            udpexchange(side);
        }
        n += perpass;
        state.ResumeTiming();
        netgame(0);
        items += perpass;
    }
    state.SetItemsProcessed(items);
    sides.clear();
    fw::resetprocess();
    sys::test_releaseclock();
}
BENCHMARK(BM_GameReceive)->Unit(benchmark::kMicrosecond);

// A message written and read back with the checks its handler makes, by
// hand with the packet's typed writers and readers (as the senders and the
// handlers were written before the declarations) and through the
// declarations: the server's 19 (player ids, shorts) and a client's 240
// (a counted text). Items per second are messages.
int64_t killbyhand(int n) {
    Tudp_p m;
    m.wbyte(19);
    m.wbyte(n % 32 + 1);
    m.wbyte(n % 33);
    m.wbyte(30);
    m.wshort(n & 0x7FFF);
    m.wshort(1000);
    m.readpos = 1;
    if (m.avail() < 7) return 0;
    const int victim = m.rbyte();
    const int killer = m.rbyte();
    const int weapon = m.rbyte();
    const int x = m.rshort();
    const int y = m.rshort();
    if (victim < 1 || victim > 32 || killer < 0 || killer > 32) return 0;
    return victim + killer + weapon + x + y;
}

int64_t killbydeclaration(int n) {
    const std::string bytes = wire::write(wire::kill{n % 32 + 1, n % 33, 30, n & 0x7FFF, 1000});
    wire::reader r{bytes, 1};
    wire::kill m;
    if (!wire::read(r, m) || !wire::valid(m)) return 0;
    return m.victim + m.killer + m.weapon + m.x + m.y;
}

int64_t chatbyhand(int n, const std::string& text) {
    Tudp_p m;
    m.wbyte(240);
    m.wbyte(n & 3);
    m.wstr(text);
    m.readpos = 1;
    if (m.avail() < 3) return 0;
    const int kind = m.rbyte();
    const size_t count = static_cast<uint8_t>(m.d[2]) | static_cast<size_t>(static_cast<uint8_t>(m.d[3])) << 8;
    if (m.avail() < static_cast<int>(2 + count)) return 0;
    const std::string back = m.rstr();
    return kind + static_cast<int64_t>(back.size());
}

int64_t chatbydeclaration(int n, const std::string& text) {
    const std::string bytes = wire::write(wire::chatask{n & 3, text});
    wire::reader r{bytes, 1};
    wire::chatask m;
    if (!wire::read(r, m)) return 0;
    return m.kind + static_cast<int64_t>(m.text.size());
}

template <int64_t (*kill)(int), int64_t (*chat)(int, const std::string&)>
void BM_MessageWriteRead(benchmark::State& state) {
    const std::string text = "A chat line of a usual length, 40 chars.";
    int n = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        sum += kill(n);
        sum += chat(n, text);
        ++n;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_MessageWriteRead<killbyhand, chatbyhand>)->Name("BM_MessageWriteRead/byhand");
BENCHMARK(BM_MessageWriteRead<killbydeclaration, chatbydeclaration>)->Name("BM_MessageWriteRead/declared");

} // namespace
