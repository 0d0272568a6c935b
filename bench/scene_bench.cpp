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
// Run headless with SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl.
#include "app/reset.h"
#include "app/scene.h"
#include "platform/gfx.h"
#include "support/everyentity.h"
#include "support/scenesetup.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"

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

struct Case {
    std::string map;
    Spot spot;
};

// The program's start-up as far as the scene needs it, once per process: the
// run folder as working folder, the window, the media and the settings.
bool started = false;
std::string starterror;

bool start() {
    if (started) return starterror.empty();
    started = true;
    resetprocess();
    if (::chdir(FW_RUN_DIR) != 0) {
        starterror = "no run folder " FW_RUN_DIR;
        return false;
    }
    if (!gfx::opengraphics(640, 480, false, "bench")) {
        starterror = gfx::graphicserror();
        return false;
    }
    testing::startscene(3, 4);
    return true;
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

void BM_Scene(benchmark::State& state, const Case* c) {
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

    int64_t frames = 0;
    auto frame = [&] {
        testing::standat(p, tx + int(frames % 2), ty);
        gfx::cls();
        drawgame();
        gfx::flip();
        ++frames;
    };
    gfx::test_countonly(true);
    // The first frames of a map bring its images up to their pages; a player
    // walking about has long done that.
    frame();
    frame();
    frames = 0;
    gfx::resetdrawcalls();
    for (auto _ : state) frame();
    state.counters["drawcalls"] = frames > 0 ? double(gfx::drawcalls()) / double(frames) : 0.0;
    gfx::test_countonly(false);
    freemap();
}

std::vector<Case> cases;

// Registered at start so that every shipped map has its own names.
const bool registered = [] {
    for (const char* m : maps)
        for (Spot s : {Spot::tspawn, Spot::ctspawn, Spot::middle}) cases.push_back({m, s});
    cases.push_back({"everyentity", Spot::middle});
    for (const Case& c : cases) {
        const char* spot = c.spot == Spot::tspawn ? "tspawn" : c.spot == Spot::ctspawn ? "ctspawn" : "middle";
        benchmark::RegisterBenchmark(("Scene/" + c.map + "/" + spot).c_str(), BM_Scene, &c)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
