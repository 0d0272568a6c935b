// The editor's map work: a flood fill over the largest map (every tile in
// one region, then one refresh of the whole map; goal under 100 ms), the
// trigger-link lines of 5,000 named and triggering entities (goal under
// 10 ms), the minimap of the largest map (goal under 30 ms), resizing the
// largest map to 500 x 500 tiles (goal under 100 ms), the lighting objects
// of 300 light entities kept in step (goal under 10 ms) and one editor
// frame on a 100 x 100 map with 2,000 entities and the pointer on one of
// them (goal under 2 ms). The frame's drawing builds and counts its batches
// but does not hand them to the renderer (the drawing layer's count-only
// mode), as the GUI's benchmark does. The export of a shipped map at a
// quarter of its size reports the screens it draws per second.
// Run headless with SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl.
#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "botstart.h"
#include "core/settings.h"
#include "editor/editor.h"
#include "editor/edtools.h"
#include "editor/fill.h"
#include "gui/msgbox.h"
#include "gui/gui.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/lighting/smartlighting.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/maprefresh.h"
#include "world/tiles.h"

#include <benchmark/benchmark.h>

namespace {

// The largest map, every tile frame 0, and a brush of frame 1.
void largestmap() {
    fw::resetprocess();
    fw::inittileclass();
    fw::finishtileclass2();
    fw::tilecount = 1;
    fw::tilemode = {fw::mode_floor_dirt, fw::mode_floor_metal};
    fw::mapwidth = fw::maxmapindex - 1;
    fw::mapheight = fw::maxmapindex - 1;
    fw::makemapgrids();
    fw::refreshtiles(1, 1, 1);
    fw::sbtilelist = fw::Tgui_tilelist::Create(nullptr, 0, 0, 5, 15);
}

void BM_FillLargestMap(benchmark::State& state) {
    largestmap();
    uint8_t frame = 0;
    for (auto _ : state) {
        // Each fill paints over the last one's region.
        fw::sbtilelist->sel = frame == 0 ? 1 : 0;
        fw::edfill(500, 500);
        frame = fw::mapframe.at(0, 0);
    }
    state.counters["tiles"] = double(fw::mapframe.data().size());
    fw::resetprocess();
}
BENCHMARK(BM_FillLargestMap)->Unit(benchmark::kMillisecond);

// Each entity triggers the next two by name (numbers); every tenth name is shared.
void BM_TriggerLines(benchmark::State& state) {
    fw::resetprocess();
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        fw::Te& e = fw::Te::add();
        e.x = i % 100;
        e.y = i / 100;
        e.name = fw::itos(i % 10 == 0 ? 0 : i);
        e.trigger = fw::itos(i + 1);
        e.trigger += ',';
        e.trigger += fw::itos(i + 2);
    }
    for (auto _ : state) fw::Ted_tr::update();
    state.counters["lines"] = double(fw::Ted_tr::lines().size());
    fw::resetprocess();
}
BENCHMARK(BM_TriggerLines)->Arg(5000)->Unit(benchmark::kMillisecond);

// One pixel a tile with an entity on every hundredth tile.
void BM_MinimapOfLargestMap(benchmark::State& state) {
    largestmap();
    fw::cfg::editor_entities = 1;
    for (int i = 0; i < 10000; ++i) {
        fw::Te& e = fw::Te::add();
        e.x = (i * 7) % 1000;
        e.y = (i * 13) % 1000;
    }
    for (auto _ : state) fw::edminimap();
    fw::resetprocess();
}
BENCHMARK(BM_MinimapOfLargestMap)->Unit(benchmark::kMillisecond);

// The largest map halved and grown again: each resize moves the grids and
// refreshes the whole map (the halved map is too large for a lightmap).
void BM_ResizeLargestMap(benchmark::State& state) {
    largestmap();
    bool large = true;
    for (auto _ : state) {
        fw::edresize(large ? 500 : 1000, large ? 500 : 1000, 0);
        large = !large;
    }
    fw::resetprocess();
}
BENCHMARK(BM_ResizeLargestMap)->Unit(benchmark::kMillisecond);

// 100 rooms, 100 lights and 100 stripes on a map of the lighting's largest size.
void BM_UpdateLights(benchmark::State& state) {
    fw::resetprocess();
    fw::inittileclass();
    fw::mapwidth = fw::mapheight = 99;
    fw::makemapgrids();
    fw::refreshtiles(1, 1, 1);
    fw::cfg::light = 1;
    fw::makelightmap(1, 1, 1, 0);
    for (int i = 0; i < 300; ++i) {
        fw::Te& e = fw::Te::add();
        e.typ = i % 3 == 0 ? fw::ent_env_room : i % 3 == 1 ? fw::ent_env_light : fw::ent_env_lightstripe;
        e.x = (i * 7) % 95;
        e.y = (i * 11) % 95;
        e.ints = {3, 2, 10, 200, 180, 160, 0};
        if (e.typ == fw::ent_env_light) e.ints = {120, 255, 230, 200, 0, 0};
    }
    for (auto _ : state) fw::updatelights();
    state.counters["objects"] =
        double(fw::lightsourcelist.size() + fw::roomblocklist.size() + fw::lightstripelist.size());
    fw::resetprocess();
}
BENCHMARK(BM_UpdateLights)->Unit(benchmark::kMillisecond);

// The program started in a scratch folder and the editor entered with a new
// map; false (the benchmark skipped) when the start failed.
bool starteditor(benchmark::State& state, fw::bench::Scratch& scratch) {
    std::string error;
    if (!scratch.make() || !fw::bench::startup(error)) {
        state.SkipWithError(error.empty() ? "no scratch folder" : error.c_str());
        return false;
    }
    fw::cfg::menu_sfx = 0;
    fw::gamestate = fw::gs_menu;
    fw::newmap();
    return true;
}

void BM_EditorFrame(benchmark::State& state) {
    using namespace fw;
    bench::Scratch scratch;
    if (!starteditor(state, scratch)) return;
    frametime = 1;
    loadtileset(100, 100, eddefaulttileset);
    // Tiles of every frame, and entities of every named type on distinct tiles.
    for (int x = 0; x <= mapwidth; ++x)
        for (int y = 0; y <= mapheight; ++y) mapframe.at(x, y) = uint8_t((x * 7 + y * 3) % (tilecount + 1));
    refreshtiles(1, 1, 1);
    std::vector<int> types;
    for (int t = 0; t < entitytypecount; ++t)
        if (entitytypevalid(t)) types.push_back(t);
    for (int i = 0; i < 2000; ++i) {
        Te& e = Te::add();
        e.typ = types[size_t(i) % types.size()];
        e.x = (i * 37) % 100;
        e.y = (i * 37) / 100 % 100;
    }
    Te::updatelevels();
    Ted_tr::update();
    sidebartab(1);
    viewx = 32 * 40;
    viewy = 32 * 40;
    // The pointer rests on an entity in the middle of the view.
    Te* under = nullptr;
    entlist.each([&](Te& e) {
        if (!under && e.x >= 45 && e.x <= 55 && e.y >= 45 && e.y <= 52) under = &e;
    });
    if (!under) {
        state.SkipWithError("no entity in view");
        return;
    }
    mousex = under->x * 32 - viewx + 16;
    mousey = under->y * 32 - viewy + 16;

    gfx::test_countonly(true);
    int64_t frames = 0, calls = 0;
    for (auto _ : state) {
        gfx::resetdrawcalls();
        updategui();
        editor();
        gfx::flip();
        calls += gfx::drawcalls();
        ++frames;
    }
    gfx::test_countonly(false);
    state.counters["drawcalls"] = frames ? double(calls) / double(frames) : 0;
    state.counters["hovered"] = edhoverent.expired() ? 0 : 1;
    resetprocess();
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMillisecond);

// The export of de_quarry at 0.25: each screen is drawn, grabbed, drawn
// scaled and grabbed again, so its rate is the renderer's.
int exportscreens = 0;
void countscreen(const std::string&, const std::string&) {
    ++exportscreens;
}

void BM_ExportScreens(benchmark::State& state) {
    using namespace fw;
    bench::Scratch scratch;
    if (!starteditor(state, scratch)) return;
    freemap();
    if (loadmap("de_quarry") != 1) {
        state.SkipWithError("de_quarry did not load");
        return;
    }
    test_edexportscreen = countscreen;
    exportscreens = 0;
    for (auto _ : state) {
        if (!edexportimage(0.25f)) state.SkipWithError("the export failed");
        if (msgboxwin) msgboxwin->close(1);
    }
    test_edexportscreen = nullptr;
    state.counters["screens"] = benchmark::Counter(double(exportscreens), benchmark::Counter::kIsRate);
    resetprocess();
}
BENCHMARK(BM_ExportScreens)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
