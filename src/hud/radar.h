// The radar of the living HUD and the spectator's minimap.
#pragma once

namespace fw {

// Draws the minimap image of the loaded map.
void buildminimap();
// Draws the spectator's minimap and moves the free camera by a click on it.
void drawminimap();
// Draws the living player's radar.
void drawradarblips();

} // namespace fw
