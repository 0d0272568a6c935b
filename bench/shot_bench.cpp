// One Laser shot across a 100 x 100 map among 32 players: 3,000 one-pixel
// steps on the host, three players in the line, the others about the map.
// The baseline is the same walk done plainly, every player tested at every
// pixel, in the same run; the goal for the shot is 50 microseconds.
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/player.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int laser = 45;

std::vector<std::shared_ptr<fw::Titem>> held;

// The map, the players and the laser in the shooter's hand; the shooter is
// player 1 on the left edge facing right.
fw::Tpl& scene() {
    fw::inittileclass();
    fw::initgamemodes();
    fw::initparticlelists();
    fw::defineitems();
    fw::mapwidth = fw::mapheight = 99;
    fw::makemapgrids();
    fw::maptile.fill(fw::mode_floor_dirt);
    fw::hosting = 1;
    fw::cfg::particles = 0;
    fw::cfg::gore = 0;
    fw::cfg::mp_lagcompensation = 0;
    fw::Tpl::freeall();
    held.clear();
    std::mt19937 rng(32);
    for (int id = 1; id <= 32; ++id) {
        auto p = std::make_shared<fw::Tpl>();
        p->id = id;
        p->team = id % 2 + 1;
        p->health = 100;
        if (id == 1) {
            p->x = 20, p->y = 1600, p->rot = 90;
        } else if (id <= 4) {
            p->x = float(600 * id), p->y = 1600; // in the line
        } else {
            p->x = float(rng() % 3200), p->y = float(rng() % 1500);
        }
        fw::playerlist.add(p);
    }
    auto w = std::make_shared<fw::Titem>();
    w->typ = laser;
    w->player = 1;
    held.push_back(w);
    fw::Tpl* shooter = fw::Tpl::get(1);
    shooter->weapon = w.get();
    return *shooter;
}

void BM_LaserShot(benchmark::State& state) {
    fw::Tpl& shooter = scene();
    for (auto _ : state) {
        shooter.shoot(2, 0, -1, -1, 0);
        fw::Tp::freeall();
    }
    state.counters["steps"] = 3.0 * fw::itemrange[laser];
    fw::Tpl::freeall();
}
BENCHMARK(BM_LaserShot)->Unit(benchmark::kMicrosecond);

// The same 3,000 steps, each testing every player's box.
void BM_LaserShotPlainBaseline(benchmark::State& state) {
    fw::Tpl& shooter = scene();
    const int range = 3 * fw::itemrange[laser];
    for (auto _ : state) {
        float px = shooter.x + float(fw::itemlength[laser]), py = shooter.y;
        int hits = 0;
        for (int step = 1; step <= range; ++step) {
            px += 1;
            const int tx = int(px / 32), ty = int(py / 32);
            if (fw::inmap(tx, ty) && fw::tileclassof(fw::maptile.get(tx, ty)) == 0) break;
            fw::playerlist.each([&](fw::Tpl& v) {
                if (&v != &shooter && v.health > 0 && std::fabs(px - v.x) <= 12 && std::fabs(py - v.y) <= 12)
                    ++hits;
            });
        }
        benchmark::DoNotOptimize(hits);
    }
    fw::Tpl::freeall();
}
BENCHMARK(BM_LaserShotPlainBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
