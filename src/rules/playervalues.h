// Player values and positions set by commands, scripts and the rules.
#pragma once

namespace fw {

// Sets one value of a player and tells the players who need it: kind 0
// health, 1 score, 2 money, 3 armour, 4 deaths, 5 gives an item, 6 takes
// items, 7 speed, 8 maximum health. A missing player does nothing. Returns 0.
int setplayer(int id, int kind, int value);
// Puts the player at map pixel (x, y), tells the players and runs the tile
// entry with `tileflag`. Returns 0.
int setpos(int id, int x, int y, int tileflag);

} // namespace fw
