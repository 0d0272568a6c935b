// Combat on the host: one curtailed explosion of radius 400 in the middle of
// a 100 x 100 map among 32 players, 200 objects and 1,000 breakables (goal:
// under 0.5 ms), with the same blast through walls as the baseline of the
// same run; and the free-line walk across the whole map, open and among
// walls.
#include "base/state.h"
#include "base/tables.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/player.h"
#include "rules/damage.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int blastx = 1600, blasty = 1600;

void clearscene() {
    fw::Tpl::freeall();
    fw::Tdo::freeall();
    fw::entlist.freeall();
}

// A 100 x 100 floor map with one tile in ten a wall, and around its middle
// (within 700 pixels on each axis) the players, objects and breakables,
// each with health enough to take every blast of the run.
void combatscene() {
    fw::inittileclass();
    fw::initgamemodes();
    fw::initentitytypes();
    fw::initparticlelists();
    fw::defineitems();
    fw::initdotypes();
    fw::mapwidth = fw::mapheight = 99;
    fw::makemapgrids();
    std::mt19937 rng(400);
    for (int ty = 0; ty <= 99; ++ty)
        for (int tx = 0; tx <= 99; ++tx)
            fw::maptile.set(tx, ty, rng() % 10 == 0 ? fw::mode_wall : fw::mode_floor_dirt);
    fw::hosting = 1;
    fw::particles = 0;
    fw::gore = 0;
    fw::sv_gamemode = {0, 0};
    fw::sv_friendlyfire = {1, 1};
    fw::mp_curtailedexplosions = 1;
    fw::mp_vulnerablehostages = {0, 0};
    clearscene();
    const auto around = [&] { return float(blastx - 700 + int(rng() % 1400)); };
    for (int id = 1; id <= 32; ++id) {
        auto p = std::make_shared<fw::Tpl>();
        p->id = id;
        p->team = id % 2 + 1;
        p->health = p->maxhealth = 1 << 30;
        p->x = around();
        p->y = around();
        fw::playerlist.add(p);
    }
    for (int i = 0; i < 200; ++i) {
        // NPCs: objects whose health has no cap.
        fw::Tdo* o = fw::Tdo::add(-1, 30, around(), around());
        o->health = 1 << 30;
    }
    for (int i = 0; i < 1000; ++i) {
        fw::Te& e = fw::Te::add();
        e.typ = fw::ent_env_breakable;
        e.x = int(around()) / 32;
        e.y = int(around()) / 32;
        e.ints[1] = 1 << 30;
    }
}

void BM_ExplosionCurtailed(benchmark::State& state) {
    combatscene();
    for (auto _ : state) fw::explosion(blastx, blasty, 400, 1, 0, 0, 0, 0);
    clearscene();
}
BENCHMARK(BM_ExplosionCurtailed)->Unit(benchmark::kMicrosecond);

// The same blast through the walls: the distance tests without the lines.
void BM_ExplosionThroughWallsBaseline(benchmark::State& state) {
    combatscene();
    for (auto _ : state) fw::explosion(blastx, blasty, 400, 1, 0, 0, 0, 1);
    clearscene();
}
BENCHMARK(BM_ExplosionThroughWallsBaseline)->Unit(benchmark::kMicrosecond);

// Corner to corner over a floor map: 905 steps of 5 pixels.
void BM_FreelineAcrossTheMap(benchmark::State& state) {
    fw::inittileclass();
    fw::mapwidth = fw::mapheight = 99;
    fw::makemapgrids();
    fw::maptile.fill(fw::mode_floor_dirt);
    int free = 0;
    for (auto _ : state) free += fw::freeline(8, 8, 3192, 3192, 5, 1);
    benchmark::DoNotOptimize(free);
    state.counters["steps"] = 3184 * 1.41421356 / 5;
}
BENCHMARK(BM_FreelineAcrossTheMap)->Unit(benchmark::kMicrosecond);

// The same line on the random walls of the blast's map, which stop most
// lines early: the walk as explosions and turrets mostly see it.
void BM_FreelineAmongWalls(benchmark::State& state) {
    combatscene();
    std::mt19937 rng(5);
    int free = 0;
    for (auto _ : state) {
        const float x = float(rng() % 3200), y = float(rng() % 3200);
        free += fw::freeline(blastx, blasty, x, y, 5, 1);
    }
    benchmark::DoNotOptimize(free);
    clearscene();
}
BENCHMARK(BM_FreelineAmongWalls)->Unit(benchmark::kMicrosecond);

} // namespace
