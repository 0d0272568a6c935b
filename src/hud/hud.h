// The HUD of the game frame, the chat input line and the spectator's view.
#pragma once

#include <string>

namespace fw {

// Draws the HUD of one game frame; afterwards the held-action flags of the
// frame are cleared, so that a released key lets go.
void drawhud();
// Draws a number right-aligned in `cells` places of the HUD's digit images
// from x, in colour (r, g, b) with light blending; `zeros` 1 fills the
// leading places with 0. The drawing state stays as set.
void drawhudtext(int x, int y, const std::string& text, int cells, int r, int g, int b, int zeros,
                 float alpha);
// Handles the chat input line while it is open.
void chatinput();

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

// The weapon slot selection: the slot shown and the entry chosen in it, 0
// while the selection is closed.
extern int slotsel[2];
// The item the open slot selection points at, null when none.
struct Titem;
Titem* getslotitem();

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
// Draws the scoreboard (before the automatic screenshot of a round start).
int drawscores();
// Resets the HUD for a game that begins: its message queues, texts, menus
// and views.
void resethud();
// Draws the minimap image of the loaded map.
void buildminimap();

// No view, nobody followed, as at program start.
void resethudstate();

} // namespace fw
