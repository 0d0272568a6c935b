// The dead and spectating player's HUD: the bars, the button row, the
// followed player and the automatic camera, click-to-respawn.
#pragma once

#include <string>

namespace fw {

// The spectator's view: 0 none, 1 free camera, 2 following the player
// `specid` (0 none). The server's sv_specmode decides which views are
// allowed; the game frame and the HUD force it every frame.
extern int specview;
extern int specid;
// 1: a following spectator sees the fog of war of the followed player.
extern int specfow;
// 1 while a spectator shows the map's minimap at the top left; the kill feed
// starts below it.
extern int specminimap;

// The automatic camera of a spectator who has not chosen a team: it jumps
// between the two teams' spawn areas every few seconds.
int speccamera();
// Keeps or changes the followed player: 1 the next, -1 the previous, 0 only
// checks that the current one may still be followed.
int specnext(int direction);
// Draws the HUD of a dead or spectating local player.
void drawdeadhud();

// No view, nobody followed, as at program start.
void resetspectate();

} // namespace fw
