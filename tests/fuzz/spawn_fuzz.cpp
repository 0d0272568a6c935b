// A fuzz target for the server's spawn messages as a client reads them.
//
// Input: records of [player id byte][length byte][body], until the bytes
// end; each body is what follows the player id in message 21. Four players
// of both teams and a spectator stand on a small floor map; the local
// player is player 1. After every record: nobody's money leaves 0..16000,
// every carried item is a type the item table knows, a held weapon is one
// the holder carries, and no player other than the one named changed.
//
// The same entry point serves two drivers: libFuzzer (the spawn_fuzz program
// of the clang build, which defines FW_FUZZ_ENTRY) and the seeded mutation
// test in spawn_fuzz_test.cpp that every build runs.
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/conlog.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "rules/spawn.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/map.h"
#include "world/tiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("spawn_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

constexpr int teams[] = {1, 2, 3, 0};

void players() {
    using namespace fw;
    Tpl::freeall();
    itemlist.freeall();
    for (int id = 1; id <= 4; ++id) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = teams[id - 1];
        p->health = 100;
        p->x = p->y = float(id * 32 + 16);
        Tpl* added = &playerlist.add(p);
        if (id == 1) localplayer = added;
        Titem::give(id, 30, -1, -1);
        added->setweapon(30, 0);
    }
}

// What a record about `id` may not touch: everybody else's place and money.
std::string others(int id) {
    std::string s;
    fw::playerlist.each([&](fw::Tpl& p) {
        if (p.id != id)
            s += std::to_string(p.id) + ":" + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                 std::to_string(p.money) + "," + std::to_string(p.team) + ";";
    });
    return s;
}

void check() {
    using namespace fw;
    playerlist.each([](Tpl& p) {
        if (p.money < 0 || p.money > 16000) fail("money " + std::to_string(p.money));
        if (p.weapon != nullptr && (p.weapon->player != p.id || p.weapon->id != 0))
            fail("a weapon not carried");
    });
    itemlist.each([](Titem& i) {
        if (i.id == 0 && itemrow(i.typ).id != i.typ) fail("an unknown item " + std::to_string(i.typ));
    });
}

} // namespace

int spawnfuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    hosting = 0;
    initgamemodes();
    defineitems();
    inittileclass();
    mapwidth = mapheight = 15;
    makemapgrids();
    maptile.fill(mode_floor_dirt);
    players();
    size_t at = 0;
    while (at + 2 <= size) {
        const int id = data[at];
        const size_t len = data[at + 1];
        at += 2;
        const size_t n = std::min(len, size - at);
        // The message about the player with the input's bytes as its body,
        // as the client's handler leaves it: the player id read.
        Tudp_p m;
        m.d = wire::write(wire::spawn{id});
        m.d.append(reinterpret_cast<const char*>(data) + at, n);
        m.readpos = 2;
        at += n;
        const std::string before = others(id);
        spawnplayer(id, &m, 0, -1, -1);
        if (others(id) != before) fail("another player changed");
        if (m.readpos > m.size()) fail("read past the message");
        check();
        conlines.clear();
    }
    Tpl::freeall();
    itemlist.freeall();
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return spawnfuzzinput(data, size);
}
#endif
