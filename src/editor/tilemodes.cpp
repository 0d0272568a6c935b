// The tile properties dialog's two operations: showing a tileset tile with
// its mode, and storing the mode chosen for it. The dialog edits the
// tileset's modes in memory; the map's tiles follow when it closes, and the
// tileset information file only when the mapper saves it.
#include "base/text.h"
#include "core/lang.h"
#include "editor/dialogs.h"
#include "editor/dialogs_internal.h"
#include "editor/editor.h"
#include "world/mapimages.h"
#include "world/tiles.h"

#include <algorithm>

namespace fw {

namespace {

// The dialog's entry of a mode, -1 for a mode it has no entry for.
int entryofmode(int mode) {
    const auto at = std::find(tilemodeentries.begin(), tilemodeentries.end(), mode);
    return at == tilemodeentries.end() ? -1 : int(at - tilemodeentries.begin());
}

// Whether the tileset's mode list has an entry for tile n.
bool hasmode(int n) {
    return n >= 0 && size_t(n) < tilemode.size();
}

// The entry of a mode without one of its own: soundless floor.
constexpr int floorentry = 4;

} // namespace

void edtilemodeshow(int n) {
    if (sbtilelist) sbtilelist->sel = n;
    if (tilepropimage) {
        tilepropimage->img = tilesetimg;
        tilepropimage->frame = n;
    }
    std::string caption = langtexts[544] + " #" + itos(n); // 544 "Tile"
    if (hasmode(n)) {
        const int mode = tilemode[size_t(n)];
        caption += ", " + tilemodename(mode);
        // A mode the dialog cannot choose leaves the choice as it was.
        if (const int entry = entryofmode(mode); entry >= 0 && tilepropmode) tilepropmode->sel = entry;
    } else if (tilepropmode) {
        tilepropmode->sel = floorentry;
    }
    if (tilepropnumber) tilepropnumber->title = caption;
}

void edtilemodeset(int n) {
    if (!tilepropmode || !hasmode(n)) return;
    const int entry = tilepropmode->sel;
    if (entry < 0 || entry >= int(tilemodeentries.size())) return;
    tilemode[size_t(n)] = tilemodeentries[size_t(entry)];
}

} // namespace fw
