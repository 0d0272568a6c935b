// Player values and positions set by commands, scripts and the rules.
#pragma once

#include "game/gamerules.h"

namespace fw {

// Sets one value of a player (`playervalues`) and tells the players who
// need it. A missing player does nothing. Returns 0.
int setplayer(int id, int kind, int value);
// Puts the player at map pixel (x, y), tells the players and runs the tile
// entry with `tileflag`. Returns 0.
int setpos(int id, int x, int y, int tileflag);

} // namespace fw
