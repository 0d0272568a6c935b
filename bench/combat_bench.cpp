// Combat on the host: one curtailed explosion of radius 400 in the middle of
// a 100 x 100 map among 32 players, 200 objects and 1,000 breakables (goal:
// under 0.5 ms), with the same blast through walls as the baseline of the
// same run; and the free-line walk across the whole map, open and among
// walls.
//
// MoveReports40: one hosting frame's movement reports from 32 players, each
// 40 pixels from where the player stands, through the host's checks as the
// receive handlers call them (movecheck, then antispeeder) with both speed
// checks on (mp_antispeeder 1, mp_trace 3). Each report crosses two tile
// borders, so the short path search runs and the tile between is entered;
// the reports alternate down and up, and the clock steps far enough between
// frames that none is clamped or counted as a cheat. Goal: under 0.2 ms a
// frame. MoveReports8 is the baseline: the same frame with 8-pixel reports,
// which are never walked, so the ratio shows what walking the long ones
// costs.
#include "app/reset.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "rules/damage.h"
#include "rules/movecheck.h"
#include "rules/round.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/path.h"
#include "world/tiles.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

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
    fw::cfg::particles = 0;
    fw::cfg::gore = 0;
    fw::cfg::sv_gamemode = {0, 0};
    fw::cfg::sv_friendlyfire = {1, 1};
    fw::cfg::mp_curtailedexplosions = 1;
    fw::cfg::mp_vulnerablehostages = {0, 0};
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

namespace {

using namespace fw;

constexpr int players = 32;
// A frame's clock step: 13 frames' allowance covers a 40-pixel report,
// and a second holds no more than 4 reports (160 pixels, within a second's 181).
constexpr int frameclock = 260;

// An open 100 x 100 map on the host, in a live round, with both checks on
// and 32 players in a row, each at y 63 (the last pixel row of tile 1).
void movescene() {
    resetprocess();
    inittileclass();
    defineitems();
    mapwidth = mapheight = 99;
    makemapgrids();
    maptile.fill(mode_floor_dirt);
    pathgridwritten();
    hosting = 1;
    roundlive = 1;
    cfg::mp_antispeeder = 1;
    cfg::mp_trace = 3;
    clockms = 1000;
    for (int id = 1; id <= players; ++id) {
        Tpl* p = Tpl::add(0, id);
        p->team = 1 + id % 2;
        p->health = 100;
        p->ping = 50;
        p->x = float(48 + 96 * (id - 1));
        p->y = 63;
        p->tilex = int(p->x) / 32;
        p->tiley = 1;
    }
}

void moveframes(benchmark::State& state, float step) {
    movescene();
    std::vector<int> ids;
    for (int id = 1; id <= players; ++id) ids.push_back(id);
    int frame = 0;
    int64_t accepted = 0;
    for (auto _ : state) {
        clockms += frameclock;
        const float dy = frame++ % 2 == 0 ? step : -step;
        for (int id : ids) {
            Tpl* p = Tpl::get(id);
            if (p == nullptr) continue;
            const float x = p->x, y = p->y + dy;
            if (movecheck(*p, x, y) == 1) {
                ++accepted;
                antispeeder(*p, x, y, 1);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * players);
    // Every report of a frame accepted, and nobody taken for a cheat.
    state.counters["accepted"] = benchmark::Counter(double(accepted), benchmark::Counter::kAvgIterations);
    state.counters["listed"] = double(playerlist.size());
    resetprocess();
}

void BM_MoveReports40(benchmark::State& state) {
    moveframes(state, 40);
}
BENCHMARK(BM_MoveReports40)->Unit(benchmark::kMicrosecond);

void BM_MoveReports8(benchmark::State& state) {
    moveframes(state, 8);
}
BENCHMARK(BM_MoveReports8)->Unit(benchmark::kMicrosecond);

} // namespace
