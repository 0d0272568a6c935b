#include "world/maprefresh.h"

namespace fw {

// The lightmap arrives with the map drawing code; until then maps load unlit.
void makelightmap(int, int, int, int) {}

} // namespace fw
