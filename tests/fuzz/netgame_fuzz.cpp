// A fuzz target for the game's receive loop: any datagrams, as the host and
// as a client, through the connection layer into every handler.
//
// Input: a role byte, then records until the bytes end. Senders (a number
// modulo 6): 0-3 four remote players (on a client each is the server), 4 a
// stranger, 5 the online network's master server. Every pass is a pumping
// pass of netgame, every fourth a main pass with its second tick (pings,
// ping lists, time-outs) one second later on the clock.
//   Role bits 0 and 1 clear (the host) or bit 0 set (a client): records of
//   [sender byte][length byte][body]; each body goes as one unreliable
//   datagram from its sender and is followed by a pass.
//   Role bit 1 set (2 the host, 3 a client): a recording of the tests' UDP
//   proxy as it is, datagrams whole with the connection layer's own header:
//   records of [direction byte][length, 2 bytes little-endian][datagram],
//   and a byte 8 for a pass. Direction 0 is what the proxy's client sent (on
//   the host: remote player 2), 1 what came back (on a client: the server);
//   what this side sent itself is left out; other directions are senders.
//
// The game: the shipped map dm_yard with the local player, four joined
// remote players of both teams, a bot, items on the ground and carried,
// buildings, a mine and an NPC. After every pass: no packet is held, every
// player's id is in 1..32, his money in 0..16000 and his position and
// rotation numbers.
//
// The same entry point serves two drivers: libFuzzer (the netgame_fuzz
// program of the clang build, which defines FW_FUZZ_ENTRY) and the seeded
// mutation test in netgame_fuzz_test.cpp that every build runs.
#include "base/framestate.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "fuzz/datagramfeed.h"
#include "fuzz/yardmap.h"
#include "net/floodguard.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/udpcon.h"
#include "online/masterreply.h"
#include "online/vorx.h"
#include "platform/sock.h"
#include "platform/sys.h"
#include "rules/recvrules.h"
#include "script/luaimages.h"
#include "support/calllog.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("netgame_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

constexpr uint32_t loop = fw::sock::loopback;
constexpr uint16_t ourport = 36963;
constexpr uint16_t masterport = 47000;
constexpr uint16_t strangerport = 45000;

uint16_t peerport(int id) {
    return static_cast<uint16_t>(40000 + id);
}

void loadyard() {
    if (const std::string error = fw::fuzz::loadyard(); !error.empty()) fail(error);
}

using fw::fuzz::floortile;

fw::Tpl& player(int id, int team, int n) {
    using namespace fw;
    Tpl& added = fuzz::yardplayer(id, team, n);
    added.money = 800 * id;
    Titem::give(id, 30, -1, -1);
    Titem::give(id, 2, -1, -1);
    added.setweapon(30, 0);
    return added;
}

void game(bool host) {
    using namespace fw;
    resetudpcon();
    resetfloodguards();
    Tpl::freeall();
    itemlist.freeall();
    dolist.freeall();
    Thostage::freeall();
    Tpro::freeall();
    hosting = host ? 1 : 0;
    gamestate = 2;
    cfg::debug = 1;
    // The NET lines stay on the console: a log file in the working folder
    // would only grow with every input.
    cfg::debuglog = 0;
    serverip = host ? 0 : loop;
    serverport = ourport;
    vorxip = loop;
    vorxport = masterport;
    masterreplies = masterreply; // as the wiring sets it up
    registerscriptmessages();
    registerrulemessages();
    cfg::sv_gamemode = {0, 0};
    localplayer = &player(1, 1, 0);
    for (int id = 2; id <= 5; ++id) {
        Tpl& p = player(id, id % 2 == 0 ? 2 : 1, id * 7);
        if (!host) continue;
        p.ip = loop;
        p.port = peerport(id);
        p.con = Tudp_con::Get(p.ip, p.port, 1);
        p.net_mode = 1;
    }
    player(6, 2, 60).bot = 1;
    int tx, ty;
    for (int i = 0; i < 4; ++i) {
        floortile(20 + i * 9, tx, ty);
        Titem::add(-1, i == 0 ? 55 : 30 + i, tx, ty);
    }
    floortile(90, tx, ty);
    // A building of team 2, a mine of team 1 and an NPC.
    const int objects[][3] = {{7, 2, 90}, {20, 1, 100}, {30, 0, 110}};
    for (const auto& [typ, team, n] : objects) {
        floortile(n, tx, ty);
        if (Tdo* o = Tdo::add(-1, typ, float(tx * 32 + (typ == 30 ? 16 : 0)),
                              float(ty * 32 + (typ == 30 ? 16 : 0)))) {
            o->team = team;
            o->health = 100;
        }
    }
}

void check() {
    using namespace fw;
    if (udppacket || udppacketcon) fail("a packet is held after the pass");
    playerlist.each([](Tpl& p) {
        if (p.id < 1 || p.id > 32) fail("player id " + std::to_string(p.id));
        if (p.money < 0 || p.money > 16000) fail("money " + std::to_string(p.money));
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.rot))
            fail("position of " + std::to_string(p.id));
    });
}

} // namespace

namespace {

uint16_t senderport(int from, bool host) {
    from %= 6;
    return from == 5 ? masterport : from == 4 ? strangerport : host ? peerport(2 + from) : ourport;
}

} // namespace

int netgamefuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    loadyard();
    int32_t clock = 1000000;
    sys::test_setclock(clock);
    clockms = clock;
    const int role = size == 0 ? 0 : data[0];
    const bool host = role % 2 == 0;
    game(host);
    std::deque<fw::fuzz::feedlink::datagram> queue;
    udpstream = std::make_unique<fw::fuzz::feedlink>(&queue);
    const int own = host ? 1 : 0;
    fw::fuzz::feeddatagrams(
        data, size, (role & 2) != 0, queue,
        [&](int code) { return (role & 2) != 0 && code == own ? -1 : static_cast<int>(senderport(code, host)); },
        [&](int n) { fw::fuzz::feedpass(queue, n, clock, [](int main) { fw::netgame(main); }, check); }, [] { return true; });
    udpstream.reset();
    resetudpcon();
    Tpl::freeall();
    itemlist.freeall();
    dolist.freeall();
    Thostage::freeall();
    Tpro::freeall();
    localplayer = nullptr;
    sys::test_releaseclock();
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return netgamefuzzinput(data, size);
}
#endif
