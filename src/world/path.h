// The tile path search: breadth-first waves from a start tile over walkable
// floor (tile class 1), then a walk back from the target down the values the
// waves left in mappath. Teleporters (Func_Teleport) link their tile to the
// destination in ints[0], ints[1]; one whose destination lies off the map
// links nothing. Every search works on mappath and leaves its values there
// for the debug display; searches must not interleave.
#pragma once

#include <optional>
#include <vector>

namespace fw {

struct Tpf {
    int x = 0, y = 0; // tile
    int c = 0;        // during the waves the wave that made the node; in a path the step, 1 at the target
};

// A found path; an empty one when start and target are the same tile.
using tilepath = std::vector<Tpf>;

// The value of an unreachable target for pathlen and pathlen2.
constexpr int nopathlen = 1000000;
// The jitter findpath takes at most: larger spreads would let the wave values
// outgrow an int on the largest map.
constexpr int maxpathjitter = 2000;

// The path from (x1, y1) to (x2, y2), the start tile left out: with order 1
// from the tile next to the start to the target, with any other order from the
// target back. jitter (0 to maxpathjitter; less counts as 0) spreads the wave
// values at random so that equally short routes vary. flag 0 or 1 runs the
// waves; any other value runs none. No value when a tile lies off the map or
// the target cannot be reached. The sixth argument is not used.
std::optional<tilepath> findpath(int x1, int y1, int x2, int y2, int order, int unused, int jitter, int flag);
// 0 from a tile to itself; otherwise the target's distance in steps plus 1,
// or nopathlen when the waves did not expand the target within maxwave waves
// or a tile lies off the map. pathlen follows teleporters, pathlen2 does not.
int pathlen(int x1, int y1, int x2, int y2, int maxwave);
int pathlen2(int x1, int y1, int x2, int y2, int maxwave);
// The path from the tile next to the start to the target when the target lies
// within 4 steps (teleporters not followed), else no value.
std::optional<tilepath> pathspread(int x1, int y1, int x2, int y2);

// The editor's debug display: every visible tile's mappath value above 0, and
// the step of every node of a path on a visible tile.
void drawpaths();
void drawpaths2(const tilepath& path);

// Tells the search that mappath was written outside it (the random spawn
// builder floods it), so that the next search clears the whole grid.
void pathgridwritten();
// No search remembered, as at start.
void resetpath();

} // namespace fw
