// The damage indicator around the local player and the wrench's building
// preview.
#pragma once

namespace fw {

// The wrench's build placement: 1 while the player places, the tile under the
// mouse and the rotation the build menu builds with.
extern int buildplacing;
extern int buildtilex, buildtiley;
extern float buildrot;

// The damage indicator: one strength per 22.5-degree sector around the local
// player, 1.0 when hurt from there, fading to 0.
extern float damagedirections[16];
// Clears the damage indicator.
void cleardmgindicator();
// Draws and fades the damage indicator.
void drawdmgindicator();
// Draws the wrench's building preview and chooses the tile it builds on.
void drawbuildpreview();

// No preview, no damage shown, as at program start.
void resetdmgind();

} // namespace fw
