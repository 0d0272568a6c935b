// The in-game frame: everything a game frame does between frame begin and frame end.
#pragma once

namespace fw {

// The frame function of program states 1 to 3.
void gameframe();

// Test seam: when set, told the name of each step of the game frame and of
// the scene as it runs ("roundtimer", "drawmap 2", ...). Not a user feature.
extern void (*test_framestepobserver)(const char* step);
// Tells the observer of a step, when one is set.
void framestep(const char* step);

// No observer, as at program start.
void resetgameframe();

} // namespace fw
