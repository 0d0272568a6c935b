// The dead and spectating player's HUD: the bars, the button row, the
// followed player and the automatic camera, click-to-respawn.
//
// Between frames only ids are kept (`specid`): the followed player is looked
// up again each time, so a player freed earlier in the frame is simply not
// found.
#pragma once

#include "platform/gfx.h"

#include <string>

namespace fw {

struct Tpl;

// The spectator's view: 0 none, 1 free camera, 2 following the player
// `specid` (0 none). The server's sv_specmode decides which views are
// allowed; the game frame and the HUD force it every frame.
extern int specview;
extern int specid;
// 1: a following spectator sees the fog of war of the followed player.
extern int specfow;
// 1 while a spectator shows the map's minimap at the top right; the kill feed
// starts below it. Shown from the start.
extern int specminimap;
// The automatic camera: whole seconds until it jumps, and the spawn it shows
// next (below 2 the first team's, else the second team's).
extern int speccamtimer;
extern int speccamside;
// The magnifier's picture of the screen under the mouse, made on first use.
extern gfx::ImageRef magnifierimage;

// A HUD button of w x 25 pixels at (x, y) in the current font: 1 when the
// left button clicked it in this frame, 2 the right one, else 0. `style` 0
// neutral, 1 and 2 the team colours. A click empties the frame's mouse and
// wheel state, so that nothing drawn later takes it again.
int drawhudbutton(int x, int y, int w, const std::string& text, int style, int enabled);
// Whole seconds the dead player still waits before a click respawns him, 0
// once it may (the server's respawn delay on his respawn timer).
int respawnwait(const Tpl& p);
// The automatic camera of a spectator who has not chosen a team: it jumps
// between the two teams' spawn areas every five seconds.
int speccamera();
// Starts the automatic camera afresh: it jumps at its next call, to a spawn
// of a side chosen at random.
void restartspeccamera();
// Keeps or changes the followed player: 1 the next, -1 the previous, 0 only
// checks that the current one may still be followed.
int specnext(int direction);
// A left click on the player `id` in the view of a dead or spectating local
// player follows him, where sv_specmode allows it.
int specclick(int id);
// The dead local player asks to respawn: the host spawns him, a client asks
// the server. A click on the minimap or near a living player does nothing.
int clickrespawn();
// Draws the HUD of a dead or spectating local player.
void drawdeadhud();

// No view, nobody followed, as at program start.
void resetdeadhud();

} // namespace fw
