// The local screen's effects and whether the local player lives: the map's
// entities and effects shake the screen, flash it and test for night vision,
// the rules set them from the game's events and the round clock, and the
// scene and the HUD draw them. They are plain values of the screen the world
// is drawn on, so they live here, below everything that sets or reads them.
#pragma once

namespace fw {

extern int localalive; // 1 while the local player lives in a team
extern float flashalpha;
extern float screenshake;
extern int nightvision;

// No effects and no living local player, as at program start and after a
// map is freed.
void resetscreenfx();

} // namespace fw
