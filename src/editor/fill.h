// The tiles tab's fill mode.
#pragma once

#include <cstddef>

namespace fw {

// Paints the brush over the region of tiles connected to (x, y) through
// their four sides that have its frame and modifier, then refreshes the
// whole map once. A brush that looks like the region paints only the start
// tile (its display record) and refreshes nothing; a tile outside the map
// only refreshes. Returns 0.
int edfill(int x, int y);

// One queued tile of the flood fill. The queue holds only the frontier and
// is empty between fills (but for the start of a fill that stopped at once).
struct Ted_fill {
    int x = 0, y = 0;
    // Queues (x, y) and paints the brush on it when its frame and modifier
    // are (tile, modifier); otherwise, and outside the map, nothing. Returns 0.
    static int add(int x, int y, int tile, int modifier);
    // Empties the queue. Returns 0.
    static int clear();
    // The records queued now.
    static size_t queued();
};

// An empty queue, as at program start.
void resetfill();

} // namespace fw
