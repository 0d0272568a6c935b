#include "world/maprefresh.h"

namespace fw {

int bigmap = 0;
int lightmapdaylight = 0;
int lightmaplights = 0;

// Stand-in: builds the lighting of the loaded map: the lighting engine's view
// of the map, its light sources and the tiles' daylight shadow images
// (src/world/maplight.cpp). This one leaves maps unlit.
void makelightmap(int, int, int, int) {}

} // namespace fw
