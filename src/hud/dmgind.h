// The damage indicator around the local player and the wrench's building
// preview.
#pragma once

namespace fw {

// The wrench's build placement: 1 while the preview is on (the second attack
// with the wrench toggles it); the tile the preview chose last, where the
// build menu and the attack build; the rotation they build with.
extern int buildpreview;
extern int buildx, buildy;
extern float buildrot;

// The damage indicator: one strength per 22.5-degree sector clockwise from
// straight up on the screen (0 up, 4 right, 8 down, 12 left), 1.0 when hurt
// from there, fading to 0 over 50 drawn frames.
extern float dmgsectors[16];
// Clears every sector.
int cleardmgindicator();
// Draws an arrow for every sector still showing and fades it.
int drawdmgindicator();
// While no window is open: marks the local player's tile and the tile under
// the mouse, green where a building may stand, and chooses that tile.
int drawbuildpreview();

// No preview, no damage shown, as at program start.
void resetdmgind();

} // namespace fw
