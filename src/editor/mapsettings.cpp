// What the map settings dialog changes when it is confirmed: the map's
// background, and for an existing map its tileset.
#include "base/text.h"
#include "core/lang.h"
#include "editor/dialogs.h"
#include "editor/dialogs_internal.h"
#include "editor/editor.h"
#include "editor/edtools.h"
#include "platform/files.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/mapimages.h"
#include "world/maprefresh.h"
#include "world/tilefx.h"
#include "world/tiles.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

namespace {

// The map's tiles drawn again after its tileset changed: the modes, the
// shadows, the blends (their pictures are made from the tiles) and the
// minimap.
void tilesetchanged() {
    refreshtiles(1, 1, 1, -1, -1, -1, -1);
    Ttileblend::ini(1);
    edminimap();
}

} // namespace

void edapplysettings() {
    std::string name = mapsetbackimg ? mapsetbackimg->txt : std::string();
    if (!name.empty() && instr(name, ".") == 0) name += ".jpg";
    std::string path;
    if (!name.empty() && !mapbackgroundpath(name, path)) {
        // Every map load drops such a name, so the map would be saved with a
        // background that nobody sees; it keeps the one it had.
        edmessage(34, {"The background '" + name + "' is not a file inside gfx/backgrounds.",
                       "The map keeps its background."});
    } else {
        back_img = name;
        backimage = !name.empty() && files::filetype(path) == files::isfile ? loadmapimage(path) : nullptr;
    }
    if (mapsetbackcolor) {
        back_rgb[0] = uint8_t(mapsetbackcolor->r & 255);
        back_rgb[1] = uint8_t(mapsetbackcolor->g & 255);
        back_rgb[2] = uint8_t(mapsetbackcolor->b & 255);
    }
    if (mapsetscrollx) back_scrollx = toint(mapsetscrollx->txt);
    if (mapsetscrolly) back_scrolly = toint(mapsetscrolly->txt);
    if (mapsetscrolltile) back_scrolltile = mapsetscrolltile->state;
}

void edtileset(const std::string& name) {
    if (name == tileset) return;
    const std::string old = tileset;
    const std::vector<int> oldmodes = tilemode;
    const int brush = sbtilelist ? sbtilelist->sel : 0;
    const uint8_t brushmodifier = sbtilelist ? sbtilelist->modifier : 0;
    if (loadtiles(name) == 1) {
        const int highest = tilecount;
        for (uint8_t& frame : mapframe.data())
            if (frame > highest) frame = 0;
        tilesetchanged();
        return;
    }
    const std::string why = tileserror();
    // The map stays as it was on the tileset it had, modes and brush
    // included: a mistyped name must not cost the mapper the map.
    if (!old.empty() && loadtiles(old) == 1) {
        std::copy_n(oldmodes.begin(), std::min(oldmodes.size(), tilemode.size()), tilemode.begin());
        if (sbtilelist) {
            sbtilelist->sel = brush;
            sbtilelist->modifier = brushmodifier;
        }
        tilesetchanged();
        edmessage(34, {"The tileset 'gfx/tiles/" + name + "' could not be loaded (" + why + ").",
                       "The map keeps its tileset '" + old + "'."});
        return;
    }
    // Not even the map's own tileset loads any more: a fresh map, so that
    // the editor has a tileset.
    loadtileset(50, 50, eddefaulttileset);
    Ted_tr::update();
    edmessage(34, langtext(545)); // 545 "The tileset could not be loaded!|A new empty ..."
}

} // namespace fw
