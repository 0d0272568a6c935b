// A fuzz target for the map loader: any bytes as maps/fuzz.map must load or
// be refused without a bad access; a map that loads must (one in eight, by
// size, loaded with the lighting and the tile animations on, which builds
// its lightmap, tile effects and blends) be drawn at a few camera positions,
// with the fog of a player standing there; it must survive being written and
// read again unchanged (or, with more entities than the writer takes, be
// refused by the writer), must give a preview, and its path searches must
// stay on the map. The writer's bytes are taken before the drawing and
// loaded again after the entities' work, without the lighting and the tile
// animations (their first load built those already), and saved once more:
// both saves must be the same bytes.
//
// The same entry point serves two drivers: libFuzzer (the map_fuzz program
// of the clang build, see run_fuzz.sh) and the seeded mutation test in
// map_fuzz_test.cpp that every build runs. Its world lives in a temporary
// folder of its own, removed when the process ends: a tileset named like the
// shipped one (so the shipped maps used as seeds get past their tileset) and
// a small background. Every map that loads also puts its entities to work
// as the host: each is set up again, the round is reset, all three entity
// passes run with every tick raised, every entity's tile is run as a
// trigger, the round start's lists fire again and so does each entity name
// as the console's trigger fires it (up to `maxentitywork` entities, beyond which one input would cost
// as much as thousands). The scenes are drawn into an offscreen window in the
// drawing layer's count-only mode: every batch is built as always, but
// nothing is rasterised, which would cost more than the rest of an input. A
// process without any display draws nothing. Each input runs with the world as the working folder
// and the driver's folder is restored afterwards, so corpus and test paths
// relative to it keep working. Saved maps stay in memory: the program's
// writer syncs every file to the disk, which would cost more than the load.
#include "app/scene.h"
#include "base/framestate.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "editor/editor.h"
#include "game/player.h"
#include "game/roundentities.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapcycle.h"
#include "world/mapfile.h"
#include "world/mapimages.h"
#include "world/path.h"
#include "world/tiles.h"
#include "world/triggers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string fuzzfolder;

void removefolder() {
    std::error_code ec;
    if (!fuzzfolder.empty()) std::filesystem::remove_all(fuzzfolder, ec);
}

[[noreturn]] void fail(const char* what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("map_fuzz: %s\n", what);
    std::fflush(stdout);
    std::abort();
}

// The world for one input: its folder as the working folder, no log file for
// the thousands of loads, and a fixed clock so that saved maps get the same
// bytes every time. Afterwards the driver's folder and settings are back.
// The world is made on the first use.
class inworld {
  public:
    inworld() : log(fw::cfg::debuglog) {
        outer = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (outer < 0) fail("cannot open the working folder");
        if (fuzzfolder.empty()) {
            makeworld();
        } else if (::chdir(fuzzfolder.c_str()) != 0) {
            fail("cannot enter the temporary folder");
        }
        fw::cfg::debuglog = 0;
        fw::sys::test_setclock(1000);
        fw::test_setsavetime("120000");
        // The world's tileset never changes, and the tile effects that swap
        // its frames' images put them back when the map is freed: cutting it
        // once is enough, also across inputs (the test driver turns this off
        // when it ends).
        fw::test_keeptileset(true);
    }
    ~inworld() {
        fw::test_setsavetime("");
        fw::sys::test_releaseclock();
        fw::cfg::debuglog = log;
        if (::fchdir(outer) != 0) fail("cannot return to the working folder");
        ::close(outer);
    }
    inworld(const inworld&) = delete;
    inworld& operator=(const inworld&) = delete;

  private:
    static void makeworld();
    int outer = -1;
    int log;
};

void inworld::makeworld() {
    // In memory where the system has such a folder: every input writes and
    // reads several files.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string tmpl = (base / "fwmapfuzzXXXXXX").string();
    if (!::mkdtemp(tmpl.data())) fail("cannot make a temporary folder");
    fuzzfolder = tmpl;
    std::atexit(removefolder);
    if (::chdir(fuzzfolder.c_str()) != 0) fail("cannot enter the temporary folder");
    using namespace fw;
    inittileclass();
    initentitytypes();
    files::createfolder("maps", true);
    files::createfolder("gfx/tiles", true);
    files::createfolder("gfx/backgrounds", true);
    // 8 x 4 tiles like the shipped tileset; each tile its own colour, one magenta pixel.
    Pixmap tiles(256, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            tiles.set(x, y,
                      0xFF000000u | static_cast<uint32_t>((x / 32) * 30 << 16 | (y / 32) * 60 << 8 | 20));
    tiles.set(5, 5, 0xFFFF00FF);
    if (!savepng(tiles, "gfx/tiles/standard.png", 1)) fail("cannot write the tileset");
    if (!savepng(Pixmap(8, 8, 0xFF405060), "gfx/backgrounds/sky.png", 1)) fail("cannot write the background");
}

// Every grid has the map's size and every frame names a tile of the tileset.
void checkloaded() {
    using namespace fw;
    const int w = mapwidth + 1, h = mapheight + 1;
    if (mapwidth < 0 || mapheight < 0 || mapwidth > maxmapindex || mapheight > maxmapindex) fail("map size");
    if (mapframe.width() != w || mapframe.height() != h || maptile.width() != w || maptile.height() != h ||
        mapmod.width() != w || mapdisplay.height() != h || mappath.width() != w || mapentity.height() != h)
        fail("grid size");
    for (uint8_t f : mapframe.data())
        if (f > tilecount) fail("frame beyond the tileset");
    if (tileimages.size() != static_cast<size_t>(tilecount) + 1) fail("tile images");
}

// The offscreen window in the drawing layer's count-only mode, opened at the
// first use; false in a process without any display.
//
// With the window comes a filtered image drawn once, scaled, and kept while
// the window lasts: its place on the drawing layer's texture page of filtered
// images keeps that page. The lighting's tile images of a lit input are
// filtered too and are let go when the next lit map sets the lighting up;
// without it, the page they share would go with them and come back, a new
// texture cleared to zero, for every lit input.
bool countonlygraphics() {
    using namespace fw;
    static gfx::ImageRef pagekeeper;
    if (gfx::graphicsopen()) return true;
    if (!gfx::opengraphics(640, 480, false, "map_fuzz")) return false;
    gfx::test_countonly(true);
    pagekeeper = gfx::createimage(1, 1, 1, gfx::FILTERED | gfx::DYNAMIC);
    // Drawn scaled: at its own size it would go to the unfiltered copy's page.
    gfx::drawimagerect(pagekeeper, 0, 0, 2, 2);
    return true;
}

// The most entities a map may have for them to be put to work.
constexpr size_t maxentitywork = 2000;

// The loaded map's entities at work on the host: set up again, a round
// reset, frames of all three passes with every tick raised at the map's
// middle and its top-left corner, every entity's tile run as a trigger, the
// Trigger_Start lists and a list of each entity name fired, with a pass
// after it for what the runs queued.
void runentities() {
    using namespace fw;
    if (entlist.size() > maxentitywork) return;
    countonlygraphics();
    const int host = hosting;
    hosting = 1;
    entlist.each([](Te& e) { e.setup(0); });
    resetentities();
    secondtick = ms100tick = ms50tick = 1;
    const int cameras[][2] = {{(mapwidth + 1) * 16 - 320, (mapheight + 1) * 16 - 240}, {-50, -50}};
    for (const auto& c : cameras) {
        viewx = c[0];
        viewy = c[1];
        for (int pass = 0; pass <= 2; ++pass) Te::draw(640, 480, pass);
    }
    std::vector<std::pair<int, int>> tiles;
    entlist.each([&](Te& e) { tiles.emplace_back(e.x, e.y); });
    for (const auto& [x, y] : tiles) Tee::run(x, y, 1, 0, 1, 1, 0);
    // The round start's lists once more, then each name fired as the
    // console's trigger fires it: a list naming it, run on the host.
    Tee::triggerstart();
    std::vector<std::string> names;
    entlist.each([&](Te& e) {
        if (!e.name.empty() && std::find(names.begin(), names.end(), e.name) == names.end()) names.push_back(e.name);
    });
    for (const std::string& name : names) {
        Te firing;
        firing.trigger = name;
        firing.triggerentities(1);
    }
    Te::draw(640, 480, 2);
    secondtick = ms100tick = ms50tick = 0;
    hosting = host;
}

// The scene of a loaded map from the top-left corner (partly outside the map), the middle and the
// bottom-right corner, seen by a living player at the centre of the view.
void drawscenes() {
    using namespace fw;
    if (!countonlygraphics()) return;
    cfg::sv_fow[1] = 1;
    auto player = std::make_shared<Tpl>();
    player->id = 1;
    player->team = 1;
    player->health = 100;
    player->rot = 135;
    localplayer = &playerlist.add(player);
    const int w = (mapwidth + 1) * 32, h = (mapheight + 1) * 32;
    const int cameras[][2] = {{-50, -50}, {w / 2 - 320, h / 2 - 240}, {w - 320, h - 240}};
    screenshake = 5;
    for (const auto& c : cameras) {
        viewx = c[0];
        viewy = c[1];
        player->x = static_cast<float>(viewx + 320);
        player->y = static_cast<float>(viewy + 240);
        player->tilex = (viewx + 320) / 32;
        player->tiley = (viewy + 240) / 32;
        drawgame();
    }
    screenshake = 0;
    localplayer = nullptr;
    playerlist.freeall();
}

// The path searches between tiles the input picks, on the map and just off
// it: a path never leaves the map and a length is never negative.
void searchpaths(const uint8_t* data, size_t size) {
    using namespace fw;
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(size);
    for (size_t i = 0; i < size && i < 64; ++i) h = (h ^ data[i]) * 16777619u;
    auto pick = [&h](int highest) {
        h = h * 1103515245u + 12345u;
        return static_cast<int>((h >> 8) % static_cast<uint32_t>(highest + 3)) - 1;
    };
    auto onmap = [](const std::optional<tilepath>& p) {
        if (p)
            for (const Tpf& n : *p)
                if (!inmap(n.x, n.y)) fail("a path leaves the map");
    };
    for (int i = 0; i < 3; ++i) {
        const int x1 = pick(mapwidth), y1 = pick(mapheight), x2 = pick(mapwidth), y2 = pick(mapheight);
        onmap(findpath(x1, y1, x2, y2, 1, 0, 5, 0));
        onmap(pathspread(x1, y1, x2, y2));
        if (pathlen(x1, y1, x2, y2, 10000) < 0 || pathlen2(x1, y1, x2, y2, 8) < 0)
            fail("a negative path length");
    }
}

// What a map that loaded must allow: the writer takes it, unless it has more
// entities than the writer's limit, when the writer must refuse it. The
// writer's bytes, or nothing when it was refused.
std::optional<std::string> savedbytes() {
    using namespace fw;
    std::string first;
    if (entlist.size() > static_cast<size_t>(maxsaveentities)) {
        if (savemapbytes(first) != 0) fail("a map above the writer's entity limit was saved");
        return std::nullopt;
    }
    if (savemapbytes(first) != 1) fail("a loaded map cannot be saved");
    return first;
}

// The writer's bytes load again and give the same bytes. The lighting and
// the tile animations are off for this load: they change nothing that is
// saved, and the map's first load already built them.
void reloadsaved(const std::string& first) {
    using namespace fw;
    FILE* f = std::fopen("maps/again.map", "wb");
    if (!f || std::fwrite(first.data(), 1, first.size(), f) != first.size() || std::fclose(f) != 0)
        fail("cannot write the saved map");
    freemap();
    cfg::light = 0;
    cfg::mapshadows = 0;
    cfg::tileanimations = 0;
    if (loadmap("again") != 1) fail("a saved map does not load");
    checkloaded();
    std::string second;
    if (savemapbytes(second) != 1 || second != first) fail("save, load, save differs");
}

} // namespace

// For libFuzzer, before it reads its flags. It writes crash and timeout
// files while an input runs, that is inside the world folder: a relative
// artifact path, or none (which means the current folder), is made absolute
// here. Unless the command line says otherwise, inputs may grow to one byte
// past the loader's file size limit, so that every limit can be reached.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    const std::string here = std::filesystem::current_path().string() + "/";
    bool named = false, sized = false;
    for (int i = 0; i < *argc; ++i) {
        std::string a = (*argv)[i];
        for (const std::string flag : {"-artifact_prefix=", "-exact_artifact_path="})
            if (a.starts_with(flag)) {
                named = true;
                if (a.size() > flag.size() && a[flag.size()] != '/') a.insert(flag.size(), here);
            }
        sized = sized || a.starts_with("-max_len=");
        args.push_back(a);
    }
    if (!named) args.push_back(std::string("-artifact_prefix=").append(here));
    if (!sized) args.push_back(std::string("-max_len=").append(std::to_string(fw::maxmapfilesize + 1)));
    for (std::string& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    *argv = pointers.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fw;
    const inworld world;
    // A plain write: the program's own writer syncs every file to the disk.
    FILE* f = std::fopen("maps/fuzz.map", "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) fail("cannot write the input");
    freemap();
    conlines.clear();
    // Half the inputs load as a host, which also packs the map's files.
    hosting = size % 2 == 1 ? 1 : 0;
    // One input in eight, of either side, by its size, loads with the
    // lighting and the tile animations on, which builds its lightmap, tile
    // effects and blends, and is drawn: doing that for every input would
    // cost several times the rest of the run.
    const bool scene = size % 16 < 2;
    cfg::light = scene ? 2 : 0;
    cfg::mapshadows = scene ? 2 : 0;
    cfg::tileanimations = scene ? 1 : 0;
    if (loadmap("fuzz") == 1) {
        checkloaded();
        // The editor's trigger links of any map stay within their bound.
        Ted_tr::update();
        if (Ted_tr::lines().size() > Ted_tr::maxlines) fail("too many trigger links");
        searchpaths(data, size);
        // The writer's bytes are taken before the drawing: drawing runs the
        // entities' per-frame logic, which changes their working values
        // (a generator's last spawn, a sway's phase) and set-up puts some of
        // them back on the next load. They are read again after the
        // entities' work, so the drawing and that work see the map as the
        // input brought it.
        const std::optional<std::string> saved = savedbytes();
        if (scene) drawscenes();
        runentities();
        if (saved) reloadsaved(*saved);
    }
    previewpath.clear();
    loadmapheader("fuzz");
    if (previewimg && (previewimg->width() < 1 || previewimg->height() < 1)) fail("preview size");
    freemap();
    conlines.clear();
    return 0;
}
