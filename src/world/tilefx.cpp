#include "world/tilefx.h"

namespace fw {

// Tile effects and blends arrive with the tile effect code; until then no tile animates.
void Ttilefx::freeall() {}
void Ttilefx::ini() {}
void Ttileblend::ini(int) {}
void Ttileblend::updatetile(int, int) {}

} // namespace fw
