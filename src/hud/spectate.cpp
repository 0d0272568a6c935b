#include "hud/spectate.h"

#include "base/reset.h"

namespace fw {

int specview;
int specid;
int specfow;
int specminimap;

// Stand-in: every 5 seconds centres the camera on a random spawn entity of
// the other team than last time (src/hud).
int speccamera() {
    return 0;
}

// Stand-in: keeps the followed player while sv_specmode allows following
// him, else chooses the next (or previous) living candidate in list order,
// 0 when there is none (src/hud).
int specnext(int) {
    return 0;
}

// Stand-in: the bars, clock, money, countdown and button row of a dead or
// spectating player (src/hud).
void drawdeadhud() {}

void resetspectate() {
    clearvalues(specview, specid, specfow, specminimap);
}

} // namespace fw
