// A hosting frame's player logic with 32 players on a 100x100 map: each runs
// and turns, fires at his weapon's rate (M134, M249, AWP, Laser), goes
// through the players' per-frame pass (counters, the rules of a second, the
// history, the drawing in count-only mode: batches are built but never
// handed to the renderer) and has his moves relayed to the other players.
// The baseline is the same frame with the 32 players standing still and not
// firing, so the ratio shows what running and firing add.
// HostagesFollowFrame adds 20 hostages, each following one of 20 running
// Counter-Terrorists through the walls' gaps: their frame (drawing, walking,
// path planning) against the same hostages standing, with the path searches
// per frame counted apart. ItemsHostFrame times the logic of the
// projectiles, ground projectiles, items and hostages of such a frame
// together.
// Run headless with SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl.
#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/hostages.h"
#include "game/itemmedia.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "net/udpcon.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "rules/attack.h"
#include "support/calllog.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"

#include "projectilefeed.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace fw;

gfx::ImageRef picture(int w, int h, int frames) {
    Pixmap sheet(w * frames, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * frames; ++x) sheet.set(x, y, 0xFF808080u);
    gfx::ImageRef img = gfx::loadanimimage(sheet, w, h, 0, frames, gfx::DEFAULTFLAGS);
    img->midhandle();
    return img;
}

// The weapons and their fire delays in 40 ms units.
struct Gun {
    int typ, rate;
};
constexpr Gun guns[] = {{90, 2}, {40, 2}, {35, 65}, {45, 30}};

// Items lying on the map: weapons, grenades, ammunition, armour and pick-ups.
constexpr int lyingtypes[] = {30, 1, 51, 61, 62, 64, 66, 57, 32, 40};

// A real connection record on the loopback address: the frame writes its
// packets into it.
std::shared_ptr<Tudp_con> someconnection(int id) {
    return Tudp_con::Create(0x7F000001, uint16_t(42000 + id));
}

// The 100x100 map with a few walls across the middle, the item table, the
// pictures and a hosting frame's values; false when no window opens.
bool hostscene(benchmark::State& state) {
    resetprocess();
    if (!gfx::opengraphics(640, 480, false, "bench")) {
        state.SkipWithError(gfx::graphicserror().c_str());
        return false;
    }
    inittileclass();
    defineitems();
    mapwidth = mapheight = 99;
    makemapgrids();
    maptile.fill(mode_floor_dirt);
    for (int i = 10; i < 90; i += 20)
        for (int j = 20; j < 80; ++j) maptile.at(i, j) = mode_wall;
    for (auto& s : playerskins) s = picture(32, 32, 6);
    legsimg = picture(32, 32, 8);
    shadowimg = picture(32, 32, 1);
    hostagesimg = picture(32, 32, 8);
    grenadeimg = picture(8, 8, 1);
    rocketimg = picture(8, 16, 1);
    for (int typ : lyingtypes) itemimage[size_t(typ)] = picture(16, 16, 1);
    for (int typ : {53, 72}) itemimage[size_t(typ)] = picture(16, 16, 1);
    cfg::playershadows = 1;
    cfg::shadows = 50;
    hosting = 1;
    frametime = 1;
    clockms = 100000;
    sys::seedrnd(1);
    return true;
}

// 32 players spread over the map, the teams taking turns; the first is the
// local player with the camera on him.
void addplayers() {
    for (int i = 0; i < 32; ++i) {
        auto p = std::make_shared<Tpl>();
        p->id = i + 1;
        p->team = 1 + i % 2;
        p->health = p->maxhealth = 100;
        p->x = float(200 + i % 8 * 350);
        p->y = float(200 + i / 8 * 700);
        p->rot = float(i * 11);
        playerlist.add(p);
    }
    localplayer = Tpl::get(1);
    viewx = int(localplayer->x) - 320;
    viewy = int(localplayer->y) - 240;
}

// Every player runs a step along a wide circle.
void runincircles(float turn) {
    playerlist.each([&](Tpl& p) {
        p.rot += turn;
        const double r = double(p.rot) * M_PI / 180.0;
        p.move(float(p.x + std::sin(r) * 2.4), float(p.y - std::cos(r) * 2.4), 1, 1);
    });
}

void BM_PlayersHostFrame(benchmark::State& state) {
    if (!hostscene(state)) return;
    const bool active = state.range(0) != 0;

    addplayers();
    std::vector<Titem> held(32);
    playerlist.each([&](Tpl& p) {
        const size_t i = size_t(p.id - 1);
        if (i > 0) {
            p.con = someconnection(p.id);
            p.net_mode = 1;
        }
        held[i] = Titem{.id = p.id, .typ = guns[i % 4].typ, .player = p.id, .ammo = 999, .ammoin = 999};
        p.weapon = &held[i];
        p.firetimer = Ttimer::set(0);
    });

    gfx::test_countonly(true);
    int64_t frames = 0, shots = 0;
    for (auto _ : state) {
        clockms += 16;
        secondtick = frames % 60 == 0 ? 1 : 0;
        ms100tick = frames % 6 == 0 ? 1 : 0;
        if (active) {
            // Running, turning a little each frame, and back at the map's edges.
            runincircles(1.5f);
            playerlist.each([&](Tpl& p) {
                p.net_moved = 1;
                p.net_rotated = 1;
                const int rate = guns[(p.id - 1) % 4].rate;
                if (clocksub(clockms, p.firetimer->time) >= 0) {
                    attackkey(p.id, 0);
                    p.firetimer->reset(rate * 40);
                    ++shots;
                }
            });
        }
        Tpl::draw();
        sendmoves();
        gfx::flip();
        ++frames;
    }
    gfx::test_countonly(false);
    state.counters["shots/frame"] = frames ? double(shots) / double(frames) : 0;
    resetprocess();
}

BENCHMARK(BM_PlayersHostFrame)
    ->Name("PlayersHostFrame")
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"active"})
    ->Unit(benchmark::kMicrosecond);

// The items' share of a hosting frame on the same map, with the 32 players
// running in circles: 100 projectiles in flight (grenades thrown from the
// Grenade Launcher and rockets, see projectilefeed.h), launched again every
// frame as they go off; 30 lying on the ground (10 smoke grenades, 10 gas
// grenades, 10 fires) that make their clouds and hurt the players around
// them every 300 ms; 100 items lying on the map away from the players'
// paths; and 20 hostages following the 16 Counter-Terrorists. What is timed
// is only their logic of the frame (the projectiles', the items' and the
// hostages' passes, drawing count-only), not the players' running. The
// hostages' path searches per frame are counted apart. The baseline is the
// same frame with all those lists empty. Both run a fixed 1,000 frames: the
// baseline's timed part is next to nothing, and the timer would otherwise
// run its untimed players' frames by the million to fill its minimum time.
void BM_ItemsHostFrame(benchmark::State& state) {
    if (!hostscene(state)) return;
    const bool active = state.range(0) != 0;
    cfg::particles = 2;
    cfg::light = 0;
    addplayers();
    bench::Projectilefeed feed;
    if (active) {
        const int ground[] = {53, 72, 73};
        for (int i = 0; i < 30; ++i) {
            const Tpl* near = playerlist.get(1 + i);
            Tpro::addground(200, ground[i % 3], 1 + i, near->x + 20, near->y);
        }
        feed.topup();
        // Rows of tiles that no player's circle crosses and no wall stands on.
        const int rows[] = {13, 15, 17, 88};
        for (int i = 0; i < 100; ++i) {
            Titem* it = Titem::add(-1, lyingtypes[i % 10], 2 + i % 25 * 4, rows[i / 25]);
            if (it != nullptr) it->ammo = it->ammoin = 30;
        }
        for (int i = 0; i < 20; ++i) {
            const Tpl* leader = playerlist.get(2 + i % 16 * 2);
            Thostage* h = Thostage::add(1);
            h->x = leader->x + 64;
            h->y = leader->y + 64;
            // Rockets and grenades hurt them: keep all 20 walking to the end.
            h->health = 1000000;
            Thostage::use(leader->id, h->id, 1);
        }
    }
    gfx::test_countonly(true);
    int64_t frames = 0;
    hostagepathsearches = 0;
    for (auto _ : state) {
        clockms += 20;
        secondtick = frames % 50 == 0 ? 1 : 0;
        ms100tick = frames % 5 == 0 ? 1 : 0;
        runincircles(0.5f);
        if (active) {
            groundprojlist.each([](Tpro& g) { g.time = 30; });
            feed.topup();
        }
        const auto start = std::chrono::steady_clock::now();
        Tpro::draw_flying();
        Tpro::draw_ground();
        Titem::draw();
        Thostage::draw();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        gfx::flip();
        // Nothing draws the particles here, which would let them fade: the
        // frame's trails and clouds go, so the layers stay as short as in a game.
        Tp::freeall();
        calllog::lines.clear();
        ++frames;
    }
    gfx::test_countonly(false);
    state.counters["launched/frame"] = frames ? double(feed.launched) / double(frames) : 0;
    state.counters["pathsearches/frame"] = frames ? double(hostagepathsearches) / double(frames) : 0;
    state.counters["items"] = double(itemlist.size());
    state.counters["hostages"] = double(hostagelist.size());
    resetprocess();
}

BENCHMARK(BM_ItemsHostFrame)
    ->Name("ItemsHostFrame")
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"active"})
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

void BM_HostagesFollowFrame(benchmark::State& state) {
    if (!hostscene(state)) return;
    const bool following = state.range(0) != 0;
    for (int i = 0; i < 20; ++i) {
        auto p = std::make_shared<Tpl>();
        p->id = i + 1;
        p->team = 2;
        p->health = p->maxhealth = 100;
        p->x = float(300 + i % 5 * 600);
        p->y = float(300 + i / 5 * 700);
        p->rot = float(i * 17);
        playerlist.add(p);
        Thostage* h = Thostage::add(1);
        h->x = p->x + 64;
        h->y = p->y + 64;
        if (following) Thostage::use(p->id, h->id, 1);
    }
    localplayer = Tpl::get(1);
    viewx = int(localplayer->x) - 320;
    viewy = int(localplayer->y) - 240;

    gfx::test_countonly(true);
    int64_t frames = 0;
    hostagepathsearches = 0;
    for (auto _ : state) {
        clockms += 16;
        secondtick = frames % 60 == 0 ? 1 : 0;
        // The leaders run in wide circles, so the hostages keep walking and planning.
        runincircles(0.5f);
        Thostage::draw();
        gfx::flip();
        ++frames;
    }
    gfx::test_countonly(false);
    state.counters["pathsearches/frame"] = frames ? double(hostagepathsearches) / double(frames) : 0;
    resetprocess();
}

BENCHMARK(BM_HostagesFollowFrame)
    ->Name("HostagesFollowFrame")
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"following"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
