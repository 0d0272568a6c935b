#include "world/mapdraw.h"

#include "base/reset.h"

namespace fw {

int lightbufferfow;

// Stand-in: centres the camera on the player (src/world/mapdraw.cpp).
void setcamera(const Tpl&) {}
// Stand-in: draws one layer of the visible tiles (src/world/mapdraw.cpp).
void drawmap(int, int, int) {}
// Stand-in: draws the tile-class overlay (src/world/mapdraw.cpp).
void drawmapoverlay(int, int) {}
// Stand-in: passes a changed fog value to the lighting buffer
// (src/world/mapdraw.cpp).
void setmapflag(int) {}

void resetmapdraw() {
    clearvalues(lightbufferfow);
}

} // namespace fw
