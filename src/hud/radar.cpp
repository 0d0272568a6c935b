#include "hud/radar.h"

#include "base/standins.h"

namespace fw {

// Stand-in: draws the loaded map's tiles, one pixel a tile, into the
// minimap image the radar and scoreboard show (src/hud). This one notes the
// call.
void buildminimap() {
    notestandin("buildminimap");
}

// Stand-in: draws the minimap with its markers (src/hud).
void drawminimap() {}

// Stand-in: draws the radar with its blips (src/hud).
void drawradarblips() {}

} // namespace fw
