// The editor's operations that are not built yet. Each does the least its
// callers need.
#include "base/standins.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/edtools.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "world/map.h"

namespace fw {

// ---- The operations the editor's dialogs call --------------------------------

// Stand-in: lists the folder into the file browser by the filter, with
// sub-folders and the parent entry (src/editor). This one keeps the folder
// and filter and empties the list.
void edbrowse(const std::string& folder, const std::string& filter) {
    edbrowsefolder = folder;
    edbrowsefilter = filter;
    if (browselist) browselist->list.clear();
}

// Stand-in: follows a folder entry of the browser's list (src/editor). This
// one notes the entry.
void edbrowsego(const std::string& entry) {
    notestandin("edbrowsego " + entry);
}

// Stand-in: the browser on the maps folder for saving, with a warning when
// a team has no spawn (src/editor). This one opens the browser for saving.
void edsavedialog() {
    edpickmode = 0;
    edbrowse("maps", "map");
    browsewin.title = langtexts[423];
    if (browseok) browseok->title = langtexts[546];
    if (browsename) browsename->txt = mapname;
    if (browselist) browselist->selecttext(mapname);
    edopenwindow(browsewin);
}

// Stand-in: whether the path is a regular file that loads as an image
// (src/editor). This one reads its pixels.
int fileisimage(const std::string& path) {
    if (files::filetype(path) != files::isfile) return 0;
    return loadpixmap(path).empty() ? 0 : 1;
}

// Stand-in: whether the path is a regular file that loads as a sound
// (src/editor). This one loads it.
int fileissound(const std::string& path) {
    if (files::filetype(path) != files::isfile) return 0;
    return audio::loadsound(path) ? 1 : 0;
}

// Stand-in: shows a tileset tile with its mode in the tile dialog and makes
// it the brush tile (src/editor). This one makes it the brush tile and
// shows its picture.
void edtilemodeshow(int n) {
    if (sbtilelist) sbtilelist->sel = n;
    if (tilepropimage) tilepropimage->frame = n;
}

// Stand-in: stores the tile dialog's chosen mode for a tileset tile
// (src/editor). This one notes the tile.
void edtilemodeset(int n) {
    notestandin("edtilemodeset " + itos(n));
}

// Stand-in: the map settings dialog's background into the map (src/editor).
// This one notes the call.
void edapplysettings() {
    notestandin("edapplysettings");
}

// Stand-in: switches the map to another tileset (src/editor). This one
// notes the name.
void edtileset(const std::string& name) {
    notestandin("edtileset " + name);
}

// Stand-in: writes the minimap's picture as a PNG file (src/editor). This
// one writes nothing and fails.
bool edsaveminimap(const std::string& path, int level) {
    notestandin("edsaveminimap " + path + " " + itos(level));
    return false;
}

} // namespace fw
