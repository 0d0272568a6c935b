// A fuzz target for the round start as a client reads it: any bytes as the
// body of message 22 from the server.
//
// Four players play (team 1, team 2, the VIP and a spectator), the first of
// them this machine's own, holding a few items. After the body: every
// player's rotation is a number, money lies in 0..16000, armour in 0..255,
// every carried item has a row in the item table, and the players are the
// same four.
//
// The same entry point serves two drivers: libFuzzer (the roundstart_fuzz
// program of the clang build, which defines FW_FUZZ_ENTRY) and the seeded
// mutation test in roundstart_fuzz_test.cpp that every build runs.
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "rules/roundstart.h"
#include "support/calllog.h"
#include "wire/packet.h"
#include "world/map.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("roundstart_fuzz: %s\n", what.c_str());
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
        p->health = p->maxhealth = 100;
        p->x = p->y = float(32 * id + 16);
        p->money = 1000 * id;
        Tpl* added = &playerlist.add(p);
        if (id == 1) localplayer = added;
        Titem::give(id, 30, -1, -1);
        added->setweapon(30, 0);
    }
}

void check() {
    using namespace fw;
    if (playerlist.size() != 4) fail("the players changed");
    playerlist.each([](Tpl& p) {
        if (!std::isfinite(p.rot)) fail("rotation of " + std::to_string(p.id));
        if (p.money < 0 || p.money > 16000) fail("money " + std::to_string(p.money));
        if (p.armor < 0 || p.armor > 255) fail("armour " + std::to_string(p.armor));
    });
    itemlist.each([](Titem& it) {
        if (it.player != 0 && (it.typ < 1 || it.typ >= itemtypecount || itemname[itemindex(it.typ)].empty()))
            fail("a carried item of type " + std::to_string(it.typ));
    });
}

} // namespace

int roundstartfuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    static const bool once = [] {
        initgamemodes();
        defineitems();
        return true;
    }();
    (void)once;
    hosting = 0;
    cfg::debuglog = 0;
    cfg::sv_gamemode = {uint8_t(size % 5), uint8_t(size % 5)};
    players();
    Tudp_p packet;
    packet.d.assign(reinterpret_cast<const char*>(data), size);
    startround(&packet);
    check();
    Tpl::freeall();
    itemlist.freeall();
    calllog::lines.clear();
    conlines.clear();
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return roundstartfuzzinput(data, size);
}
#endif
