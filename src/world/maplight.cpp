#include "world/maprefresh.h"

#include "base/reset.h"

namespace fw {

int bigmap;
int lightmapdaylight;
int lightmaplights;

// Stand-in: builds the lighting of the loaded map: the lighting engine's view
// of the map, its light sources and the tiles' daylight shadow images
// (src/world/maplight.cpp). This one leaves maps unlit.
void makelightmap(int, int, int, int) {}

void resetmaplight() {
    clearvalues(bigmap, lightmapdaylight, lightmaplights);
}

} // namespace fw
