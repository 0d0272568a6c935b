// The local screen's effects and whether the local player lives: the map's
// entities and effects shake the screen, flash it and test for night vision,
// the rules set them from the game's events and the round clock, and the
// scene and the HUD draw them. They are plain values of the screen the world
// is drawn on, so they live here, below everything that sets or reads them.
#pragma once

#include <functional>

namespace fw {

extern int localalive; // 1 while the local player lives in a team
extern float flashalpha;
extern float screenshake;
extern int nightvision;

// No effects and no living local player, as at program start and after a
// map is freed.
void resetscreenfx();

// The local player as the world's effects ask for it: the players are the
// game's, above the world, so the wiring fills these from the game's records
// (app/wiring.cpp). Empty: there is no local player.
struct Tlocalview {
    // Sets (x, y) to the local player's position in map pixels and gives
    // true while it lives; false when there is none or it is dead.
    std::function<bool(float& x, float& y)> living;
    // Whether the local player sees as night vision shows it: its goggles
    // are on, or it plays team 1 in the zombies' game mode.
    std::function<bool()> nightsight;
};

extern Tlocalview localview;

// Empties the slots.
void resetlocalview();

} // namespace fw
