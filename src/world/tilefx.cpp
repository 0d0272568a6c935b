#include "world/tilefx.h"

#include "base/reset.h"

namespace fw {

std::vector<Ttilefx> tilefxlist;
std::vector<Ttileblend> tileblendlist;

// Stand-in: ends every tile effect, putting the tiles' own images back
// (src/world/tilefx.cpp).
void Ttilefx::freeall() {}
// Stand-in: rebuilds the tile effects from the entities
// (src/world/tilefx.cpp). This one animates no tile.
void Ttilefx::ini() {}
// Stand-in: advances the tile effects (src/world/tilefx.cpp).
void Ttilefx::update() {}
// Stand-in: recomputes every blend tile, dropping the cached blends first
// when asked (src/world/tilefx.cpp).
void Ttileblend::ini(int) {}
// Stand-in: recomputes the blend image of one map tile
// (src/world/tilefx.cpp).
void Ttileblend::updatetile(int, int) {}
// Stand-in: makes or finds a blend image (src/world/tilefx.cpp).
gfx::ImageRef Ttileblend::addblend(int, int, int) {
    return nullptr;
}
// Stand-in: drops every cached blend (src/world/tilefx.cpp).
void Ttileblend::freeall() {}

void resettilefx() {
    clearvalues(tilefxlist, tileblendlist);
}

} // namespace fw
