// The mouse-over information: what lies under the mouse in the game view, in
// small dark boxes beside the pointer. A player (enemy or teammate, with his
// health), else a hostage, else a building (owner, health, upgrade) and the
// items on the ground. Enemies in smoke or hidden by the fog of war are not
// revealed. The player found is handed to the spectator's click.
#pragma once

#include <string>
#include <vector>

namespace fw {

// One box of the mouse-over information: its text, its colour and its
// centre below the mouse (-25 the name, 25 the health, 45 the upgrade).
struct Tmousebox {
    std::string text;
    int r = 0, g = 0, b = 0;
    int dy = 0;
};
// What lies under the mouse in this frame.
struct Tmouseover {
    std::vector<Tmousebox> boxes;
    int player = 0;     // the player handed to the spectator's click; 0 none
    bool items = false; // items lie under the mouse: their list is shown
};
// Looks under the mouse: the first player found ends the search (also one
// that smoke hides, which shows nothing), then the first hostage; else a
// building and the items are both looked at. Reads the live lists only.
Tmouseover findmouseover();
// The lines of the item list, each led by its colour letter: "y" yellow,
// "r" red, "b" blue.
std::vector<std::string> iteminfolines();

// The pass over the view for one frame: describes what lies under the mouse
// and hands the player there to the spectator's click. The HUD runs it
// while the local player is not blinded.
void drawmouseover();
// A box centred on (x, y) with the text in colour (r, g, b); nothing for an
// empty text.
void drawtextbox(const std::string& text, int x, int y, int r, int g, int b);
// The items lying near the mouse, a line each, centred on x with the first
// line at y - 12.
void drawiteminfo(int x, int y);

// The colour of a health value: red through yellow (50) to green.
void healthcolour(int v, int rgb[3]);

} // namespace fw
