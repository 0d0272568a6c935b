#include "world/maprefresh.h"

namespace fw {

int bigmap = 0;
int lightmapdaylight = 0;
int lightmaplights = 0;

// The lightmap arrives with the map drawing code; until then maps load unlit.
void makelightmap(int, int, int, int) {}

} // namespace fw
