// The editor's operations that are not built yet. Each does the least its
// callers need: the scene draws the map's layers, painting paints the brush.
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
#include "world/entities.h"
#include "world/map.h"
#include "world/mapdraw.h"
#include "world/maprefresh.h"

#include <algorithm>

namespace fw {

// Stand-in: the editor's scene: map layers interleaved with particles,
// entities, items, hostages and players, the shadows by editor_shadows and
// the lighting buffer without the fog mask (src/editor). This one draws the
// map's layers.
void edrender() {
    for (int layer : {layer_background, layer_water, layer_floor, layer_obstacle})
        drawmap(20, 15, layer);
    if (mapshadows > 0 && editor_shadows == 1) drawmap(20, 15, layer_shadow);
    drawmap(20, 15, layer_wall);
}

// Stand-in: the tile cursor under the mouse (src/editor). This one draws nothing.
void edcursor() {}

// Stand-in: the pending rectangle's frame and size (src/editor). This one
// draws nothing.
void edselframe() {}

// Stand-in: the status line: the mouse tile, its frame and mode, the
// entity under the mouse (src/editor). This one draws nothing.
void edstatus() {}

// Stand-in: runs the settings file sys/editor.cfg (src/editor). This one
// notes the call.
void edloadcfg() {
    notestandin("edloadcfg");
}

// Stand-in: rebuilds the minimap image of the map (src/editor). This one
// notes the call.
void edminimap() {
    notestandin("edminimap");
}

// Stand-in: draws the minimap and moves the camera on a click into it
// (src/editor). This one draws nothing.
void eddrawminimap() {}

// Stand-in: the map view's mouse tools: painting, the rectangle, the fill,
// placing and editing entities, the pickers and the context menus
// (src/editor). This one notes the call.
void tooloverlay() {
    notestandin("tooloverlay");
}

// Stand-in: the entries of the editor's tile and entity context menus
// (src/editor). This one does nothing.
void edmenuentry(const std::string&) {}

// Stand-in: the brush painted on one tile; this one paints it as the tools
// will (src/editor).
void edsettile(int x, int y) {
    if (!sbtilelist || inmap(x, y) == 0) return;
    mapframe.set(x, y, uint8_t(sbtilelist->sel & 255));
    const uint8_t modifier = sbtilelist->modifier;
    mapmod.set(x, y, modifier);
    if ((modifier & modkind) != modkind_blend || !mapdisplay.inside(x, y)) return;
    auto& record = mapdisplay.at(x, y);
    if (!record) record = std::make_shared<Tmap_d>();
    Tmap_d::copy(sbtilelist->data, *record);
}

// Stand-in: the brush painted on a rectangle; this one paints it as the
// tools will (src/editor).
void edfillrect(int x1, int y1, int x2, int y2) {
    const int64_t left = std::max<int64_t>(std::min(x1, x2), 0), right = std::min<int64_t>(std::max(x1, x2), mapwidth);
    const int64_t top = std::max<int64_t>(std::min(y1, y2), 0), bottom = std::min<int64_t>(std::max(y1, y2), mapheight);
    for (int64_t x = left; x <= right; ++x)
        for (int64_t y = top; y <= bottom; ++y) edsettile(int(x), int(y));
    refreshtiles(1, 1, 1, -1, -1, -1, -1);
}

// Stand-in: creates, re-syncs or removes the lighting objects of the
// lighting entities in entlist order (src/editor).
void updatelights() {}

// ---- The operations the editor's dialogs call --------------------------------

// Stand-in: fills the entity dialog's form from the entity by its type
// (flag 0) or stores the form into the entity (src/editor). This one fills
// and stores the name and trigger and notes the position.
void edentityprops(Te* entity, int flag) {
    if (!entity) return;
    if (flag == 0) {
        ededitx = entity->x;
        ededity = entity->y;
        if (entpropname) entpropname->txt = entity->name;
        if (entproptrigger) entproptrigger->txt = entity->trigger;
        return;
    }
    if (entpropname) entity->name = entpropname->txt;
    if (entproptrigger) entity->trigger = entproptrigger->txt;
}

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

// Stand-in: resizes the map (src/editor). This one notes the size.
int edresize(int w, int h, int check) {
    notestandin("edresize " + itos(w) + " " + itos(h) + " " + itos(check));
    return 0;
}

// Stand-in: shifts the whole map by a tile (src/editor). This one notes the
// step.
void edshift(int dx, int dy) {
    notestandin("edshift " + itos(dx) + " " + itos(dy));
}

// Stand-in: selects blend button n alone (src/editor); this one does so as
// the tools will.
void edtool(int n) {
    for (size_t i = 0; i < blenddirs.size(); ++i)
        if (blenddirs[i]) blenddirs[i]->sel = int(i) == n ? 1 : 0;
}

// Stand-in: places the blend dialog free or docked beside the sidebar
// (src/editor); this one places it as the tools will.
void edsidebar(int mode) {
    const bool loose = mode == 1;
    blendwin.x = loose ? 283 : 152;
    blendwin.y = loose ? 158 : -138;
    if (blendtype) blendtype->y = loose ? 105 : float(blendwin.h - 3 - 20);
    for (const auto& b : {blendok, blendcancel})
        if (b) b->visible = loose ? 1 : 0;
}

// Stand-in: exports the whole map as a picture (src/editor). This one notes
// the scale.
void edexportimage(float scale) {
    notestandin("edexportimage " + ftos(scale));
}

// Stand-in: writes sys/editor.cfg from the options dialog (src/editor). This
// one notes the call.
void edsavecfg() {
    notestandin("edsavecfg");
}

// Stand-in: writes the minimap's picture as a PNG file (src/editor). This
// one writes nothing and fails.
bool edsaveminimap(const std::string& path, int level) {
    notestandin("edsaveminimap " + path + " " + itos(level));
    return false;
}

} // namespace fw
