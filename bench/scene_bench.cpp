// The scene of a game frame on every shipped map: `drawgame` at a few camera
// positions with the finest lighting (`light 3`, `mapshadows 4`), animated
// tiles and the fog of war around a local player. Each benchmark reports the
// counter `drawcalls`, the batches handed to the renderer per frame (the goal
// is a full scene in under 50), and the CPU time of the scene: the drawing
// layer runs in count-only mode, so the time is the program's own share of a
// frame without the GPU's.
//
// Besides the shipped maps, the map with every entity type (written by the
// map writer into a temporary folder at the first use) shows what the
// entities' passes add to a scene.
//
// The player steps one tile to the side and back every frame, so the light
// buffer and the fog are rebuilt as they are while a player walks.
//
// The "crowded" cases fill the view of a shipped map with what a busy game
// shows: 31 more players, items on the ground, buildings, mines, portals,
// NPCs and 40 script images in every mode (ground, wall, top, screen and
// stuck to players).
//
// The "drawn" case hands the crowded scene of cs_harbor to the renderer as
// the program does (no count-only mode): its time is the whole frame's where
// the renderer draws on the processor, as Mesa's software rasteriser does
// in the tests.
//
// The counters `blended` and `plain` are the pixels a frame writes over the
// screen's pixels (gfx::pixelcount), blended with what is below or copied:
// what a renderer without a GPU pays for, as it rasterises every pixel on
// the processor.
// Run headless with SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl.
#include "app/reset.h"
#include "app/scene.h"
#include "game/dynobj.h"
#include "game/itemtable.h"
#include "platform/gfx.h"
#include "support/everyentity.h"
#include "support/scenesetup.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"

#include "runfolderstart.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace fw;

const char* const maps[] = {"as_convoy", "con_outpost", "cs_harbor", "ctf_canyon", "de_foundry",
                            "de_quarry", "dm_yard",     "dom_relay", "zm_asylum"};

// Where the player stands: a spawn of each team, or the middle of the map.
enum class Spot { tspawn, ctspawn, middle };

struct SceneCase {
    std::string map;
    Spot spot;
    bool crowded = false;
    bool drawn = false; // handed to the renderer, not only counted
};

// The program's start-up as far as the scene needs it, once per process: the
// run folder as working folder, the window, the media and the settings.
bool started = false;
std::string starterror;

bool start() {
    if (started) return starterror.empty();
    started = true;
    return bench::startinrunfolder(3, 4, starterror);
}

// The folder of the map with every entity type, written at the first use;
// empty when it cannot be written.
std::string everyentityfolder() {
    static std::string folder;
    static bool tried = false;
    if (tried) return folder;
    tried = true;
    std::string tmpl = (std::filesystem::temp_directory_path() / "fwscenebenchXXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return folder;
    static std::string made;
    made = tmpl;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
    });
    if (testing::writeeveryentitymap("everyentity", tmpl + "/") == 1) folder = tmpl + "/";
    freemap();
    return folder;
}

// The tile of the first entity of a type, or the map's middle.
void spottile(Spot spot, int& tx, int& ty) {
    tx = mapwidth / 2;
    ty = mapheight / 2;
    const int type = spot == Spot::tspawn ? ent_info_t : spot == Spot::ctspawn ? ent_info_ct : -1;
    bool found = false;
    entlist.each([&](Te& e) {
        if (found || e.typ != type) return;
        tx = e.x;
        ty = e.y;
        found = true;
    });
}

// Players, items and objects around tile (tx, ty), all within the view.
void crowd(int tx, int ty) {
    for (int id = 2; id <= 32; ++id) {
        Tpl& p = testing::addplayer(id, 1 + id % 2, 100);
        p.look = id % 4;
        p.rot = float(id * 37 % 360);
        p.x = float((tx - 8 + id % 16) * 32 + 16);
        p.y = float((ty - 5 + id / 16 * 3) * 32 + 16);
    }
    for (size_t k = 0; k < 30; ++k)
        Titem::add(-1, itemrows[k * 2 % itemrowcount].id, tx - 9 + int(k % 18), ty + 2 + int(k / 18));
    const int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23};
    int k = 0;
    for (int typ : types) {
        Tdo::spawn(-1, typ, float((tx - 9 + k) * 32), float((ty - 6) * 32), 90, 0, 1 + k % 2, 0, 0);
        ++k;
    }
    for (int n = 0; n < 10; ++n)
        Tdo::spawn(-1, 30, float((tx - 6 + n) * 32 + 16), float((ty + 5) * 32 + 16), 0, 0, 0, 1 + n % 5, 0);
    // Images: 10 on the ground, 10 on walls, 8 over the walls, 6 on the
    // screen and 6 stuck to players; flares lit, the other pictures plain,
    // a few of a kind after each other as scripts tend to make them.
    const char* const pictures[] = {"gfx/sprites/flare1.bmp<a>", "gfx/hud_arrow.bmp", "<tile:3>"};
    const int blends[] = {1, 0, 0};
    for (int n = 0; n < 40; ++n) {
        const int kind = n / 4 % 3;
        const int mode = n < 10 ? 0 : n < 20 ? 1 : n < 28 ? 3 : n < 34 ? 2 : 101 + n % 30;
        const bool screen = mode == 2;
        const float x = screen ? float(40 + n % 6 * 100) : float((tx - 9 + n % 19) * 32 + 8);
        const float y = screen ? 440.0f : float((ty - 3 + n / 19 * 2) * 32 + 8);
        const int id = spawnimage(pictures[kind], -1, x, y, mode, 0);
        setimageblend(id, blends[kind]);
        setimagealpha(id, 0.8f);
        setimagescale(id, 1.0f + float(n % 3) * 0.25f, 1.0f);
        setimagepos(id, x, y, float(n * 20));
    }
}

void BM_Scene(benchmark::State& state, const SceneCase* c) {
    if (!start()) {
        state.SkipWithError(starterror.c_str());
        return;
    }
    freemap();
    const std::string folder = c->map == "everyentity" ? everyentityfolder() : "maps/";
    if (folder.empty() || loadmap(c->map, folder) != 1) {
        state.SkipWithError(maperror.c_str());
        return;
    }
    int tx = 0, ty = 0;
    spottile(c->spot, tx, ty);
    Tpl& p = testing::standin(tx, ty, 135);
    if (c->crowded) crowd(tx, ty);

    int64_t frames = 0;
    auto frame = [&] {
        testing::standat(p, tx + int(frames % 2), ty);
        gfx::cls();
        drawgame();
        gfx::flip();
        ++frames;
    };
    gfx::test_countonly(!c->drawn);
    // The first frames of a map bring its images up to their pages; a player
    // walking about has long done that.
    frame();
    frame();
    frames = 0;
    gfx::resetdrawcalls();
    gfx::resetpixelcount();
    for (auto _ : state) frame();
    state.counters["drawcalls"] = frames > 0 ? double(gfx::drawcalls()) / double(frames) : 0.0;
    const gfx::Pixelcount px = gfx::pixelcount();
    const double screens = double(frames) * gfx::graphicswidth() * gfx::graphicsheight();
    state.counters["blended"] = screens > 0 ? double(px.blended) / screens : 0.0;
    state.counters["plain"] = screens > 0 ? double(px.plain) / screens : 0.0;
    gfx::test_countonly(false);
    freemap();
}

std::vector<SceneCase> scenecases;

// Registered at start so that every shipped map has its own names.
const bool sceneregistered = [] {
    for (const char* m : maps)
        for (Spot s : {Spot::tspawn, Spot::ctspawn, Spot::middle}) scenecases.push_back({m, s});
    scenecases.push_back({"everyentity", Spot::middle});
    for (const char* m : maps) scenecases.push_back({m, Spot::middle, true});
    scenecases.push_back({"cs_harbor", Spot::middle, true, true});
    for (const SceneCase& c : scenecases) {
        const char* spot = c.spot == Spot::tspawn ? "tspawn" : c.spot == Spot::ctspawn ? "ctspawn" : "middle";
        const std::string name =
            "Scene/" + c.map + "/" + spot + (c.crowded ? "/crowded" : "") + (c.drawn ? "/drawn" : "");
        benchmark::RegisterBenchmark(name.c_str(), BM_Scene, &c)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
