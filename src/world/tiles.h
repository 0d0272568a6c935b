// Tile classes by tile mode.
#pragma once

namespace fw {

// By tile mode: 1 walkable floor, 0 wall, 2 obstacle, -1 deadly ground.
extern int tileclass[60];
extern int tileclass2[60];

// Fills the tile class tables at start-up; the second call finishes `tileclass2`.
void inittileclass();
void finishtileclass2();

} // namespace fw
