// Explosions noted in the call log as "explosion X Y RADIUS
// DAMAGE SOURCE WEAPON FIXED NOCURTAIL": the tests of what sets blasts off
// (projectiles, mines, breakables, NPCs) read each blast's arguments in order
// with the rest of what happened, while the blast itself does its damage.
#pragma once

#include "rules/damage.h"
#include "support/calllog.h"

namespace fw::testing {

// resetprocess() takes the watch away: call it again after each reset.
inline void watchexplosions() {
    test_watchexplosion(
        [](int x, int y, float radius, float damage, int source, int weapon, int fixed, int nocurtail) {
            calllog::note("explosion", x, y, radius, damage, source, weapon, fixed, nocurtail);
        });
}

} // namespace fw::testing
