// The fog of war: what the local player (or the followed player) can see,
// on a small grid of screen tiles around the camera.
#pragma once

#include <array>

namespace fw {

constexpr int fowcols = 22, fowrows = 19;

// One cell per tile of the screen area, 1 visible; cell (gx, gy) is map tile
// (viewx / 32 - 1 + gx, viewy / 32 - 1 + gy).
extern std::array<std::array<int, fowrows>, fowcols> fowgrid;
// Per cell corner, 1 when a visible cell touches it (for the soft edges).
extern std::array<std::array<int, fowrows + 1>, fowcols + 1> fowcorners;
// 1 when the grid was computed for a player this frame and is to be drawn.
extern int fowactive;

// The players and the flares are the game's: the game computes the grid for
// a player (updatefow, game/sight.h) from these two, after clearfow.
// Marks what a player on tile (tilex, tiley) at map pixels (x, y) facing
// `rot` sees with a view cone of +-halfangle degrees: the 3x3 block around
// its tile when it fits the grid, and the sight rays up to the first wall. A
// facing or position that is no number or outside the int range casts no
// rays.
void fowsee(int tilex, int tiley, float x, float y, float rot, int halfangle);
// Marks the 3x3 block around a burning flare at map pixels (x, y); a position
// that is no number or outside the int range marks nothing.
void fowseeflare(float x, float y);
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
