// The fog of war: what the local player (or the followed player) can see,
// on a small grid of screen tiles around the camera.
#pragma once

#include <array>

namespace fw {

struct Tpl;

constexpr int fowcols = 22, fowrows = 19;

// One cell per tile of the screen area, 1 visible; cell (gx, gy) is map tile
// (viewx / 32 - 1 + gx, viewy / 32 - 1 + gy).
extern std::array<std::array<int, fowrows>, fowcols> fowgrid;
// Per cell corner, 1 when a visible cell touches it (for the soft edges).
extern std::array<std::array<int, fowrows + 1>, fowcols + 1> fowcorners;
// 1 when the grid was computed for a player this frame and is to be drawn.
extern int fowactive;

// Computes the grid for a player with a view cone of +-halfangle degrees:
// the 3x3 block around the player when it fits the grid, the 3x3 blocks
// around burning flares, and the sight rays up to the first wall. A facing or
// position that is no number or outside the int range casts no rays, a flare
// position like that marks nothing.
int updatefow(const Tpl& player, int halfangle);
// Hides every cell.
int clearfow();
// Draws the fog over the hidden cells at fowalpha percent: plain squares with
// fowdetails 0, else the fog image's frame that fades toward lit corners.
int drawfow();
// 1 when the map point is hidden by the fog, 0 when visible or no fog is in force.
int infow(int x, int y);
// Every cell hidden and the fog off, as at start.
void resetfog();

} // namespace fw
