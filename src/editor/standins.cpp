// The editor's operations that are not built yet. Each does the least its
// callers need: the scene draws the map's layers, painting paints the brush.
#include "base/standins.h"
#include "core/settings.h"
#include "editor/editor.h"
#include "editor/edtools.h"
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

// Stand-in: docks the blend dialog on the tools tab, shows the decal preview
// of the entity dialog and the colour picker's values (src/editor). This one
// does nothing.
void eddialogs() {}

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

} // namespace fw
