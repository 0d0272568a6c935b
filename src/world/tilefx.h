// Tile effects (animated tileset tiles) and tile blends.
#pragma once

namespace fw {

struct Ttilefx {
    // Ends every effect, putting the tiles' own images back.
    static void freeall();
    // Rebuilds the effects from the entities.
    static void ini();
};

struct Ttileblend {
    // With clear 1 drops the cached blends first; then recomputes every blend tile.
    static void ini(int clear);
    // Recomputes the blend image of one map tile.
    static void updatetile(int x, int y);
};

} // namespace fw
