// Rounds on the host.
//
// RoundStart32: one round start with 32 players on a 40 x 40 floor map with
// eight spawn points a side and the bomb and a VIP to hand out: the booking,
// the reset of the map's round objects, the team balance, the placement,
// equipment and pay of everybody, and message 22 built for each of the 31
// joined players (the host's own player needs none). Goal: under 1 ms. The
// connections are made afresh outside the timing after every start, so
// that their packets do not pile up from one start to the next.
//
// RoundStartBuildings5000: the same round start on a 100 x 100 map whose
// entities make 5,000 buildings (walls, barricades and turrets) at every
// round start, without triggers. Goal: under 50 ms, the first frame of such
// a map coming without a stall.
//
// ChatTo31: one chat line of a player (`chatmsg(id, 1, text, 1, 0)`) on the
// host with 31 joined receivers, the speakers taking turns and never
// counted as a flood. Goal: under 50 microseconds.
#include "app/reset.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/udpcon.h"
#include "rules/chat.h"
#include "rules/round.h"
#include "rules/roundstart.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace fw;

constexpr int players = 32;

void connect(Tpl& p) {
    p.con = Tudp_con::Create(0x7F000001, uint16_t(42000 + p.id));
    p.net_mode = 1;
}

void reconnect() {
    playerlist.each([](Tpl& p) {
        if (p.id != 1) connect(p);
    });
}

void startentity(int typ, int x, int y) {
    Te& e = Te::add();
    e.typ = typ;
    e.x = x;
    e.y = y;
    entlist_start.add(Te::copy(e));
}

// 32 players of both teams, all but the host's own joined, on a floor map
// whose bomb spot and VIP point make the round start hand out both.
void roundscene() {
    resetprocess();
    inittileclass();
    initgamemodes();
    initentitytypes();
    defineitems();
    mapwidth = mapheight = 39;
    makemapgrids();
    maptile.fill(mode_floor_dirt);
    hosting = 1;
    cfg::sv_gamemode = {0, 0};
    cfg::mp_startmoney = {800, 800};
    cfg::mp_autoteambalance = {1, 1};
    mission_bombspots = 1;
    mission_vips = 1;
    for (int i = 0; i < 8; ++i) {
        startentity(ent_info_t, 2 + i, 2);
        startentity(ent_info_ct, 2 + i, 37);
    }
    clockms = 100000;
    for (int id = 1; id <= players; ++id) {
        Tpl* p = Tpl::add(0, id);
        p->name = "Player " + std::to_string(id);
        p->team = 1 + id % 2;
        p->health = p->maxhealth = 100;
        p->x = p->y = float(32 * id + 16);
        p->money = 1000;
        if (id == 1)
            localplayer = p;
        else
            connect(*p);
    }
    roundsplayed = 3;
}

void BM_RoundStart32(benchmark::State& state) {
    roundscene();
    int code = 1;
    for (auto _ : state) {
        roundendmode = code;
        code = code == 1 ? 2 : 1;
        startround(nullptr);
        state.PauseTiming();
        reconnect();
        state.ResumeTiming();
    }
    resetprocess();
}
BENCHMARK(BM_RoundStart32)->Unit(benchmark::kMicrosecond);

void BM_RoundStartBuildings5000(benchmark::State& state) {
    roundscene();
    mapwidth = mapheight = 99;
    makemapgrids();
    initdotypes();
    for (size_t t = 0; t < dotname.size(); ++t)
        if (dotname[t].empty()) dotname[t] = dotname_en[t]; // without the language's texts
    const int types[] = {1, 3, 8};
    for (int i = 0; i < 5000; ++i) {
        Te& e = Te::add();
        e.typ = ent_env_building;
        e.x = i % 100;
        e.y = 40 + i / 100; // below the spawn points
        e.ints[0] = types[i % 3];
        e.ints[1] = 1 + i % 2;
        entlist_start.add(Te::copy(e));
    }
    int code = 1;
    for (auto _ : state) {
        roundendmode = code;
        code = code == 1 ? 2 : 1;
        startround(nullptr);
        state.PauseTiming();
        reconnect();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(dolist.size());
    resetprocess();
}
BENCHMARK(BM_RoundStartBuildings5000)->Unit(benchmark::kMillisecond);

void BM_ChatTo31(benchmark::State& state) {
    roundscene();
    const std::string text = "rush the bomb spot, everybody, now";
    int n = 0;
    for (auto _ : state) {
        const int id = 2 + n % 31;
        // Nobody speaks often enough here to be taken for a flood.
        Tpl::get(id)->chatpersecond = 0;
        chatmsg(id, 1, text, 1, 0);
        if (++n % 64 == 0) {
            state.PauseTiming();
            reconnect();
            state.ResumeTiming();
        }
    }
    resetprocess();
}
BENCHMARK(BM_ChatTo31)->Unit(benchmark::kMicrosecond);

} // namespace
