// The radar of the living HUD and the spectator's minimap.
//
// Both read the live lists of the frame through their record lists and keep
// nothing of them between frames.
#pragma once

#include "platform/gfx.h"

#include <cstdint>

namespace fw {

// The loaded map as one pixel a tile, coloured by the class of each tile's
// mode; null before the first build. Kept until a map of another size comes.
extern gfx::ImageRef minimapimage;

// The screen pixels a tile takes on the minimap: 5 for maps up to 21 tiles
// on their longer side, down to 1 above 121.
int minimapscale();
// A tile's colour on the minimap by the class of its mode, as ARGB.
uint32_t minimaptilecolour(int mode);
// Rebuilds the minimap image for the loaded map.
void buildminimap();
// Draws the spectator's minimap at the top right with what sv_specmode lets
// the viewer see, and moves the free camera while the left button is held
// on it.
void drawminimap();
// Draws the living player's radar.
void drawradarblips();

// No minimap image, as at program start.
void resetradar();

} // namespace fw
