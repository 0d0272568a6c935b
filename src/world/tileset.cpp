// Loading the tileset image and the editor's new map.
//
// The image is cut row by row, left to right, into 32 x 32 tiles; partial
// tiles at the right and bottom edges are ignored and at most 256 tiles are
// used. Magenta is the mask colour of tilesets, and the drawing layer keeps
// it after loading, so map resources loaded later with masking treat it as
// transparent too.
#include "core/conlog.h"
#include "base/state.h"
#include "core/lang.h"
#include "core/media.h"
#include "base/text.h"
#include "editor/editor.h"
#include "gui/menu.h"
#include "platform/paths.h"
#include "platform/pixmap.h"
#include "platform/sys.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapimages.h"
#include "world/maprefresh.h"
#include "world/tiles.h"

#include <algorithm>
#include <cstdlib>

namespace fw {

namespace {

void droptileset() {
    tileset.clear();
    tilecount = 0;
    tilesetimg = nullptr;
    for (auto& img : tileimages) img = nullptr;
    tilemode.clear();
}

} // namespace

int loadtiles(std::string name) {
    resettilepalette();
    droptileset();
    std::string path;
    if (!paths::checkedjoin("gfx/tiles", name, path)) return 0;
    const Pixmap pm = loadpixmap(paths::resolve(path));
    if (pm.empty()) return 0;
    const int columns = pm.width / tilesize, rows = pm.height / tilesize;
    const long long cells = static_cast<long long>(columns) * rows;
    const int count = static_cast<int>(std::min<long long>(maxtiles, cells));
    // The picture loaded, so magenta becomes the mask colour even when it
    // holds no whole tile.
    if (!cuttileset(pm, count)) return 0;

    tileset = name;
    tilecount = count - 1;
    tilemode.assign(static_cast<size_t>(count), 0);
    if (cells > maxtiles) {
        conmsg("\xA9"
               "255150000LOAD MAP: Number of tiles in 'gfx/tiles/" +
               name + "' exceeds the limit of 256 tiles! Ignoring excess tiles (" + itos(cells - maxtiles) +
               ")!");
        if (gamestate == 4) msgbox("Tile limit exceeded!", {"Max 256 tiles allowed!"}, langtexts[30], "");
    }
    return 1;
}

int loadtileset(int width, int height, const std::string& name) {
    freemap();
    if (!loadtiles(name)) sys::messagebox("Error", "Unable to load 'gfx/tiles/" + name + "'", true);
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

int stepeffect(int tx, int ty, Tpl*) {
    return maptile.get(tx, ty);
}

} // namespace fw
