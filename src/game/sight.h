// What a player sees: the fog of war's grid (world/fog.h) computed for one
// player and the flares that burn on the ground.
#pragma once

namespace fw {

struct Tpl;

// Computes the grid for a player with a view cone of +-halfangle degrees:
// the 3x3 block around the player when it fits the grid, the 3x3 blocks
// around burning flares, and the sight rays up to the first wall. A facing or
// position that is no number or outside the int range casts no rays, a flare
// position like that marks nothing.
int updatefow(const Tpl& player, int halfangle);

} // namespace fw
