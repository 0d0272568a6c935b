// A hosting frame of subsystem 3 with its objects: 32 players running on a
// 100x100 map, 20 items lying about, 100 projectiles in flight (grenades
// from the Grenade Launcher and rockets, launched again as they go off; see
// projectilefeed.h), and 200 objects (40 walls, 20 turrets,
// 40 mines, 10 laser mines, 50 NPCs, 40 images) going through their ground
// and wall passes, 3,000 frames of 20 ms under a set clock. No window is
// open, so the drawing calls find no pictures and return at once: what is
// timed is the logic (turret scans and bursts with their shots, NPC thinking
// and walking, laser beams, the players', items' and projectiles' per-frame
// rules).
// Turrets and NPCs are among the players, the mines in a fenced-off part of
// the map. Turret shots wear walls and turrets of the other side down; what
// they destroy is put back between frames (untimed, counted as
// "restored/frame"), so the object count stays as set up.
//
// Each frame is timed on its own; the counters give the mean and the 99th
// percentile in milliseconds (goals: under 0.5 and 1) and the work done per
// frame: one-pixel shot steps, turret scans and NPC thinks. The baseline
// (objects 0) is the same frame without the objects. The projectiles fly
// among the players; launching them again and clearing the particles they
// leave (nothing draws them here) are not timed.
#include "app/reset.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/npchealth.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/settings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"

#include "projectilefeed.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace fw;

Tdo& object(int typ, float x, float y, int team, int owner) {
    auto o = std::make_shared<Tdo>();
    o->id = int(dolist.size()) + 1;
    o->typ = typ;
    o->x = o->m_x = x;
    o->y = o->m_y = y;
    o->team = team;
    o->player = owner;
    o->health = 100;
    return dolist.add(o);
}

void setupobjects() {
    // Walls, turrets and NPCs where the players run (tiles 2..47).
    for (int i = 0; i < 40; ++i) {
        const int tx = 3 + i % 10 * 4, ty = 4 + i / 10 * 10;
        object(i % 2 == 0 ? 4 : 1, float(tx * 32), float(ty * 32), 1 + i % 2, 0);
        maptile.at(tx, ty) = mode_wall;
    }
    for (int i = 0; i < 20; ++i) {
        const int tx = 5 + i % 5 * 9, ty = 7 + i / 5 * 11;
        Tdo& t = object(i % 3 == 0   ? 8
                        : i % 3 == 1 ? 11
                                     : 12,
                        float(tx * 32), float(ty * 32), 1 + i % 2, 1 + i);
        t.rot = t.rrot = float(i * 17);
        // Built at different moments, so their scans do not all fall in one frame.
        t.t1 = Ttimer::set(int32_t(i * 53 % 1000));
        maptile.at(tx, ty) = mode_wall;
    }
    for (int i = 0; i < 50; ++i) {
        Tdo& n = object(30, float((4 + i % 10 * 4) * 32 + 16), float((6 + i / 10 * 8) * 32 + 16), 0, 0);
        n.player = 1 + i % 5;
        n.countdown = i % 11; // they came at different moments too
        ininpc(n);
        n.health = 1000000; // the damage stand-in never kills, but keep them standing anyway
    }
    // Mines and laser mines beyond the fence (tiles 60..95), hanging on
    // walls to their left with the beam to the right.
    for (int i = 0; i < 40; ++i)
        object(20, float((62 + i % 10 * 3) * 32), float((60 + i / 10 * 3) * 32), 1 + i % 2, 0);
    for (int i = 0; i < 10; ++i) {
        const int tx = 62 + i % 5 * 6, ty = 80 + i / 5 * 6;
        maptile.at(tx - 1, ty) = mode_wall;
        Tdo& m = object(21, float(tx * 32), float(ty * 32), 1 + i % 2, 0);
        m.rot = 3;
        m.mode = 1;
        m.target = -1;
    }
    for (int i = 0; i < 40; ++i) {
        Tdo& img = object(40, float(100 + i * 40), float(3000), 0, 0);
        img.mode = i % 4;
        img.alpha = img.scalex = img.scaley = 1;
    }
}

// Puts back, as they were set up, the buildings destroyed during a frame,
// with their tile a wall again and a fresh scan timer; the number put back.
int restoreobjects(const std::vector<Tdo>& setup) {
    int restored = 0;
    for (const Tdo& s : setup) {
        if (dolist.get(s.id) != nullptr) continue;
        auto o = std::make_shared<Tdo>(s);
        o->t1 = o->typ == 8 || o->typ == 11 || o->typ == 12 ? Ttimer::set(0) : nullptr;
        o->t2 = nullptr;
        o->col = nullptr;
        dolist.add(o);
        if (o->typ != 30 && o->typ != 40 && o->typ != 20 && o->typ != 21)
            maptile.at(int(o->x) / 32, int(o->y) / 32) = mode_wall;
        ++restored;
    }
    return restored;
}

void BM_ObjectsHostFrame(benchmark::State& state) {
    const bool withobjects = state.range(0) != 0;
    for (auto _ : state) {
        resetprocess();
        inittileclass();
        initgamemodes();
        initnpchealth();
        defineitems();
        mapwidth = mapheight = 99;
        makemapgrids();
        maptile.fill(mode_floor_dirt);
        for (int j = 0; j <= 99; ++j) maptile.at(55, j) = mode_wall; // the fence
        hosting = 1;
        frametime = 1;
        clockms = 100000;
        cfg::particles = 2;
        cfg::mp_turretdamage = 10;
        sys::seedrnd(7);
        for (int i = 0; i < 32; ++i) {
            auto p = std::make_shared<Tpl>();
            p->id = i + 1;
            p->team = 1 + i % 2;
            p->health = p->maxhealth = 100;
            p->x = float(160 + i % 8 * 180);
            p->y = float(160 + i / 8 * 360);
            p->rot = float(i * 11);
            playerlist.add(p);
        }
        for (int i = 0; i < 20; ++i) Titem::add(-1, 61 + i % 2, 2 + i * 2, 45);
        if (withobjects) setupobjects();
        std::vector<Tdo> setup;
        dolist.each([&](const Tdo& o) { setup.push_back(o); });
        int64_t restored = 0;
        bench::Projectilefeed feed{.size = 100, .lo = 64, .hi = 1700};
        feed.topup();

        std::vector<double> ms;
        ms.reserve(3000);
        const int64_t steps0 = doshotsteps, scans0 = doturretscans, thinks0 = donpcthinks;
        for (int frame = 0; frame < 3000; ++frame) {
            clockms += 20;
            secondtick = frame % 50 == 0 ? 1 : 0;
            frameflip = 1 - frameflip;
            const auto start = std::chrono::steady_clock::now();
            playerlist.each([&](Tpl& p) {
                // Running in circles within their part of the map.
                p.rot += 1.2f;
                const double r = double(p.rot) * std::numbers::pi / 180.0;
                p.move(float(p.x + std::sin(r) * 3), float(p.y - std::cos(r) * 3), 1, 1);
            });
            Tdo::draw_ground();
            Titem::draw();
            Tpl::draw();
            Tpro::draw_flying();
            Tdo::draw_wall();
            Tdo::draw_overwall();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (calllog::lines.size() > 1000) calllog::lines.clear();
            Tp::freeall();
            feed.topup();
            restored += restoreobjects(setup);
        }
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double v : ms) sum += v;
        state.counters["mean_ms"] = sum / double(ms.size());
        state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
        state.counters["objects"] = double(dolist.size());
        state.counters["restored/frame"] = double(restored) / 3000;
        state.counters["shotsteps/frame"] = double(doshotsteps - steps0) / 3000;
        state.counters["turretscans/frame"] = double(doturretscans - scans0) / 3000;
        state.counters["npcthinks/frame"] = double(donpcthinks - thinks0) / 3000;
        state.counters["launched/frame"] = double(feed.launched) / 3000;
    }
    resetprocess();
}

BENCHMARK(BM_ObjectsHostFrame)
    ->Name("ObjectsHostFrame")
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"objects"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
