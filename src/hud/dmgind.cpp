#include "hud/dmgind.h"

#include "base/reset.h"
#include "base/standins.h"

namespace fw {

int buildplacing;
int buildtilex, buildtiley;
float buildrot;
float damagedirections[16];

// Stand-in: clears every sector of the damage indicator (src/hud). This
// one notes the call and clears them.
void cleardmgindicator() {
    notestandin("cleardmgindicator");
    for (float& d : damagedirections) d = 0;
}

// Stand-in: draws an arrow for every sector still showing and fades it
// (src/hud).
void drawdmgindicator() {}

// Stand-in: draws the building preview at the tile under the mouse (src/hud).
void drawbuildpreview() {}

void resetdmgind() {
    clearvalues(buildplacing, buildtilex, buildtiley, buildrot, damagedirections);
}

} // namespace fw
