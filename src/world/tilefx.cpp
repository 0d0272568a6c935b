#include "world/tilefx.h"

namespace fw {

// Stand-in: ends every tile effect, putting the tiles' own images back
// (src/world/tilefx.cpp).
void Ttilefx::freeall() {}
// Stand-in: rebuilds the tile effects from the entities
// (src/world/tilefx.cpp). This one animates no tile.
void Ttilefx::ini() {}
// Stand-in: recomputes every blend tile, dropping the cached blends first
// when asked (src/world/tilefx.cpp).
void Ttileblend::ini(int) {}
// Stand-in: recomputes the blend image of one map tile
// (src/world/tilefx.cpp).
void Ttileblend::updatetile(int, int) {}

} // namespace fw
