// The damage indicator around the local player and the wrench's building
// preview (its placement is the rules', rules/build.h).
#pragma once

namespace fw {

// The damage indicator: one strength per 22.5-degree sector clockwise from
// straight up on the screen (0 up, 4 right, 8 down, 12 left), 1.0 when hurt
// from there, fading to 0 over 50 drawn frames.
extern float dmgsectors[16];
// The local player was hurt by `source` with `weapon` (-1 the source's held
// weapon), while the dmgindicator setting is on: the sector the hit came
// from shows, or the four sectors round about when it cannot be told (a
// thrown weapon, the world, a dead or teamless source); a silenced shot
// shows nothing.
void showdamagedirection(int source, int weapon);
// Clears every sector.
int cleardmgindicator();
// Draws an arrow for every sector still showing and fades it.
int drawdmgindicator();
// While no window is open: marks the local player's tile and the tile under
// the mouse, green where a building may stand, and chooses that tile.
int drawbuildpreview();

// No damage shown, as at program start.
void resetdmgind();

} // namespace fw
