// A fuzz target for the map loader: any bytes as maps/fuzz.map must load or
// be refused without a bad access, and a map that loads must survive being
// written and read again unchanged, and must give a preview.
//
// The same entry point serves two drivers: libFuzzer (the map_fuzz program
// of the clang build, see run_map_fuzz.sh) and the seeded mutation test in
// map_fuzz_test.cpp that every build runs. Its world lives in a temporary
// folder of its own that becomes the working folder on the first call and
// is removed when the process ends: a tileset named like the shipped one
// (so the shipped maps used as seeds get past their tileset) and a small
// background.
#include "core/conlog.h"
#include "base/state.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/mapimages.h"
#include "world/tiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

void setupworld() {
    if (!fuzzfolder.empty()) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "fwmapfuzzXXXXXX").string();
    if (!::mkdtemp(tmpl.data())) fail("cannot make a temporary folder");
    fuzzfolder = tmpl;
    std::atexit(removefolder);
    if (::chdir(fuzzfolder.c_str()) != 0) fail("cannot enter the temporary folder");
    using namespace fw;
    debuglog = 0; // no log file for the thousands of loads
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
    // Saved maps get the same bytes every time.
    sys::test_setclock(1000);
    test_setsavetime("120000");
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

std::string readall(const std::string& path) {
    std::string s;
    fw::files::readfile(path, s);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fw;
    setupworld();
    // A plain write: the program's own writer syncs every file to the disk,
    // which would cost more than the load.
    FILE* f = std::fopen("maps/fuzz.map", "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) fail("cannot write the input");
    freemap();
    conlines.clear();
    // Half the inputs load as a host, which also packs the map's files.
    hosting = size % 2 == 1 ? 1 : 0;
    if (loadmap("fuzz") == 1) {
        checkloaded();
        // What the loader accepted, the writer writes and the loader reads back
        // to the same bytes.
        if (savemap("again") != 1) fail("a loaded map cannot be saved");
        const std::string first = readall("maps/again.map");
        freemap();
        if (loadmap("again") != 1) fail("a saved map does not load");
        checkloaded();
        if (savemap("again") != 1 || readall("maps/again.map") != first) fail("save, load, save differs");
    }
    previewpath.clear();
    loadmapheader("fuzz");
    if (previewimg && (previewimg->width() < 1 || previewimg->height() < 1)) fail("preview size");
    freemap();
    conlines.clear();
    return 0;
}
