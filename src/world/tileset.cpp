// Loading the tileset image and the editor's new map.
//
// The image is cut row by row, left to right, into 32 x 32 tiles; partial
// tiles at the right and bottom edges are ignored and at most 256 tiles are
// used. Magenta is the mask colour of tilesets, and the drawing layer keeps
// it after loading, so map resources loaded later with masking treat it as
// transparent too.
#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/media.h"
#include "platform/gfx.h"
#include "platform/paths.h"
#include "platform/pixmap.h"
#include "platform/sys.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapimages.h"
#include "world/maprefresh.h"
#include "world/particles.h"
#include "world/sound.h"
#include "world/tiles.h"

#include <algorithm>
#include <cstdlib>

namespace fw {

namespace {

// The test seam: whether it is on, and the tileset file last cut while it
// was, with the number of whole tiles its picture holds and its images.
struct keptset {
    bool on = false;
    std::string file;
    long long cells = 0;
    gfx::ImageRef whole;
    std::vector<gfx::ImageRef> tiles;
};
keptset kept;
std::string lasterror; // why the last loadtiles failed

// Decodes a tileset file and cuts its tiles; `cells` gets the number of
// whole tiles in the picture. False when it cannot be read or cut.
bool cutfile(const std::string& file, long long& cells) {
    const Pixmap pm = loadpixmap(file, &lasterror);
    if (pm.empty()) return false;
    lasterror = "a picture of " + itos(pm.width) + " x " + itos(pm.height) + " pixels that holds no whole tile";
    cells = static_cast<long long>(pm.width / tilesize) * (pm.height / tilesize);
    // The picture loaded, so magenta becomes the mask colour even when it
    // holds no whole tile.
    return cuttileset(pm, static_cast<int>(std::min<long long>(maxtiles, cells)));
}

// With the test seam on: the kept tileset when `file` is the one kept.
bool usekept(const std::string& file, long long& cells) {
    if (!kept.on || kept.file.empty() || file != kept.file) return false;
    gfx::setmaskcolor(255, 0, 255); // as cutting it does
    tilesetimg = kept.whole;
    tileimages = kept.tiles;
    cells = kept.cells;
    return true;
}

void droptileset() {
    tileset.clear();
    tilecount = 0;
    tilesetimg = nullptr;
    for (auto& img : tileimages) img = nullptr;
    tilemode.clear();
}

} // namespace

int loadtiles(std::string name) {
    if (tilesetloading) tilesetloading();
    droptileset();
    std::string path;
    lasterror = "not a name inside gfx/tiles";
    if (!paths::checkedjoin("gfx/tiles", name, path)) return 0;
    const std::string file = paths::resolve(path);
    long long cells = 0;
    if (!usekept(file, cells)) {
        if (!cutfile(file, cells)) return 0;
        if (kept.on) kept = {true, file, cells, tilesetimg, tileimages};
    }
    lasterror.clear();
    const int count = static_cast<int>(tileimages.size());

    tileset = name;
    tilecount = count - 1;
    tilemode.assign(static_cast<size_t>(count), 0);
    if (cells > maxtiles) {
        conmsg(color_orange + "LOAD MAP: Number of tiles in 'gfx/tiles/" + name +
               "' exceeds the limit of 256 tiles! Ignoring excess tiles (" + itos(cells - maxtiles) + ")!");
        if (gamestate == gs_editor && tilelimitexceeded) tilelimitexceeded();
    }
    return 1;
}

void test_keeptileset(bool on) {
    if (on != kept.on) kept = {on, "", 0, nullptr, {}};
}

const std::string& tileserror() {
    return lasterror;
}

std::function<void()> tilesetloading;
std::function<void()> tilelimitexceeded;

void resettileset() {
    kept = keptset{};
    lasterror.clear();
    tilesetloading = nullptr;
    tilelimitexceeded = nullptr;
}
const resetat registeredtileset(resetstage::tables, resettileset);

int loadtileset(int width, int height, const std::string& name) {
    freemap();
    if (!loadtiles(name))
        sys::messagebox("Error", "Unable to load 'gfx/tiles/" + name + "' (" + tileserror() + ")", true);
    loadtileinfo();
    auto side = [](int v) {
        const long long a = std::llabs(static_cast<long long>(v));
        return static_cast<int>(std::clamp<long long>(a, 3, maxmapindex));
    };
    mapwidth = side(width) - 1;
    mapheight = side(height) - 1;
    makemapgrids();
    refreshtiles(1, 1, 1);
    makelightmap(1, 1, 1, 1);
    return 0;
}

} // namespace fw
