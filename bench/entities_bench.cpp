// Frame cost of the map entities: the three drawing passes (with pass 2's
// per-frame logic) and the zone questions of 32 players (the buy zones of
// both teams, rescue points, bomb spots and escape points, as the HUD and
// the rules ask them every frame), on a shipped map and on 5,000 entities of
// the drawn and acting kinds spread over a large map, 100 of them on the
// screen; on a shipped map the view is where its entities draw the most.
// The drawing layer runs in count-only mode, so the time is the CPU's share
// without the GPU's; `drawcalls` counts the batches a frame would send.
// Goals: a shipped map under 0.1 ms, 5,000 entities under 1 ms.
// Run headless with SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl.
#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "core/media.h"
#include "game/roundentities.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "support/scenesetup.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapcycle.h"
#include "world/mapfile.h"
#include "world/maprefresh.h"
#include "world/particles.h"

#include "runfolderstart.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>

namespace {

using namespace fw;

bool started = false;
std::string starterror;

// The run folder, a window and the media, once per process.
bool start() {
    if (started) return starterror.empty();
    started = true;
    return bench::startinrunfolder(0, 0, starterror);
}

// 32 players on spawn points and around the map's middle, each asking the
// five zone questions.
void placeplayers() {
    playerlist.freeall();
    for (int id = 1; id <= 32; ++id) {
        Tpl& p = testing::addplayer(id, id % 2 + 1, 100);
        Te* spawn = Te::getrandom(id % 2 == 0 ? ent_info_t : ent_info_ct, -1, -1);
        p.tilex = spawn ? spawn->x : mapwidth / 2 + id % 7;
        p.tiley = spawn ? spawn->y : mapheight / 2 + id % 5;
    }
}

int zones() {
    int inside = 0;
    playerlist.each([&](Tpl& p) {
        for (int t : {ent_info_t, ent_info_ct, ent_info_rescuepoint, ent_info_bombspot, ent_info_escapepoint})
            inside += Te::inzone(p.tilex, p.tiley, t);
    });
    return inside;
}

// One frame: the ticks as a 60-frame second has them, the three passes and
// the zones; the particles the generators made are dropped outside the
// timing, so every frame does the same work.
void run(benchmark::State& state) {
    gfx::test_countonly(true);
    int64_t frames = 0, calls = 0;
    for (auto _ : state) {
        secondtick = frames % 60 == 0;
        ms100tick = frames % 6 == 0;
        ms50tick = frames % 3 == 0;
        clockms += 16;
        gfx::resetdrawcalls();
        for (int pass = 0; pass <= 2; ++pass) Te::draw(640, 480, pass);
        // A frame's last batch is handed over (here: counted) at its end, as
        // the program's frame end does; without it the batch stays open and
        // grows over every frame, uncounted.
        gfx::flip();
        benchmark::DoNotOptimize(zones());
        calls += gfx::drawcalls();
        state.PauseTiming();
        Tp::freeall();
        state.ResumeTiming();
        ++frames;
    }
    secondtick = ms100tick = ms50tick = 0;
    gfx::test_countonly(false);
    state.counters["drawcalls"] = frames ? double(calls) / double(frames) : 0;
}

void BM_ShippedMap(benchmark::State& state, const char* map) {
    if (!start()) {
        state.SkipWithError(starterror.c_str());
        return;
    }
    freemap();
    if (loadmap(map) != 1) {
        state.SkipWithError(maperror.c_str());
        return;
    }
    hosting = 1;
    resetentities();
    placeplayers();
    // The view where the map's entities draw the most: most of a shipped
    // map's entities are markers that a game does not draw, and its middle
    // may show none that do.
    gfx::test_countonly(true);
    int64_t most = -1;
    int bestx = (mapwidth + 1) * 16 - 320, besty = (mapheight + 1) * 16 - 240;
    entlist.each([&](Te& e) {
        viewx = e.x * 32 + 16 - 320;
        viewy = e.y * 32 + 16 - 240;
        gfx::resetpixelcount();
        for (int pass = 0; pass <= 2; ++pass) Te::draw(640, 480, pass);
        gfx::flip();
        Tp::freeall();
        const gfx::Pixelcount px = gfx::pixelcount();
        if (px.blended > most) {
            most = px.blended;
            bestx = viewx;
            besty = viewy;
        }
    });
    gfx::test_countonly(false);
    viewx = bestx;
    viewy = besty;
    state.counters["entities"] = double(entlist.size());
    run(state);
    freemap();
}

// The kinds that draw or act every frame, in turn; i picks the kind and its values.
// Not inlined: GCC 12 at -O2 warns falsely about the literal assignments
// once they are inlined into the branches below.
[[gnu::noinline]] void put(std::string& field, const char* value) {
    field = value;
}

void makeentity(int i, int x, int y) {
    Te& e = Te::add();
    e.x = x;
    e.y = y;
    switch (i % 10) {
    case 0:
        e.typ = ent_env_object;
        e.ints[0] = i % 3; // palm, tree, alarm light
        put(e.strs[0], "1");
        put(e.strs[1], "1");
        e.ints[1] = e.ints[2] = e.ints[3] = 200;
        break;
    case 1:
        e.typ = ent_env_object;
        e.ints[0] = 5; // street light
        put(e.strs[0], "1");
        put(e.strs[1], "1");
        break;
    case 2:
        e.typ = ent_func_dynwall;
        e.ints[0] = 12;
        e.ints[1] = i % 5;
        break;
    case 3:
        e.typ = ent_env_breakable;
        e.ints[0] = 13;
        break;
    case 4:
        e.typ = ent_trigger_use;
        e.ints[0] = 1 + i % 17;
        break;
    case 5:
        e.typ = ent_env_sprite;
        put(e.strs[0], "gfx/sprites/flare1.bmp");
        e.ints[0] = e.ints[1] = 32;
        put(e.strs[1], "1");
        put(e.strs[3], "2");
        e.ints[9] = 3;
        break;
    case 6:
        e.typ = ent_info_ctf_flag;
        e.ints[0] = i % 2;
        break;
    case 7:
        e.typ = ent_gen_fx;
        e.ints[0] = 1;
        e.ints[5] = 200;
        break;
    case 8:
        e.typ = ent_env_hurt;
        e.ints[0] = 5;
        e.ints[2] = e.ints[3] = 2;
        break;
    default:
        e.typ = ent_info_botnode;
        break;
    }
    e.setup(0);
}

// 5,000 entities on a 300 x 300 map: 100 in the 20 x 15 tiles of the view at
// its top-left corner, the rest beyond it; spawn zones among them.
void BM_ManyEntities(benchmark::State& state) {
    if (!start()) {
        state.SkipWithError(starterror.c_str());
        return;
    }
    freemap();
    if (loadtiles("standard.png") != 1) {
        state.SkipWithError("no tileset");
        return;
    }
    mapwidth = mapheight = 299;
    makemapgrids();
    sys::seedrnd(5000);
    int n = 0;
    for (; n < 100; ++n) makeentity(n, n % 20, n / 20 * 3);
    for (; n < 4950; ++n) makeentity(n, 25 + sys::rand(0, 274), 20 + sys::rand(0, 279));
    for (; n < 5000; ++n) {
        Te& spawn = Te::add();
        spawn.typ = n % 2 == 0 ? ent_info_t : ent_info_ct;
        spawn.x = 30 + n % 200;
        spawn.y = 30 + n % 50 * 4;
    }
    Te::updatelevels();
    refreshtiles(1, 1, 1);
    hosting = 1;
    placeplayers();
    viewx = viewy = 0;
    state.counters["entities"] = double(entlist.size());
    run(state);
    freemap();
}

const bool entitiesregistered = [] {
    for (const char* m : {"de_quarry", "ctf_canyon", "dom_relay"})
        benchmark::RegisterBenchmark((std::string("Entities/") + m).c_str(), BM_ShippedMap, m)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Entities/5000", BM_ManyEntities)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
