#include "world/fog.h"

#include "base/reset.h"

namespace fw {

std::array<std::array<int, fowrows>, fowcols> fowgrid;
std::array<std::array<int, fowrows + 1>, fowcols + 1> fowcorners;
int fowactive;

// Stand-in: computes the visible cells from the player's surroundings, the
// flares and the sight rays (src/world/fog.cpp).
int updatefow(const Tpl&, int) {
    return 0;
}
// Stand-in: hides every cell (src/world/fog.cpp).
int clearfow() {
    return 0;
}
// Stand-in: draws the fog over the hidden cells (src/world/fog.cpp).
int drawfow() {
    return 0;
}
// Stand-in: tells whether the fog hides a map point (src/world/fog.cpp).
int infow(int, int) {
    return 0;
}

void resetfog() {
    clearvalues(fowgrid, fowcorners, fowactive);
}

} // namespace fw
