// Keeps a hosting frame's projectiles in flight for the benchmarks: half
// grenades from the Grenade Launcher (bouncing, then going off), half
// rockets (flying straight into players and walls), launched by the players
// 1 to 32 in turn from random places of a square of the map in random
// directions, with a full flight ahead. Called every frame, it launches
// again as many as went off since, so the list stays at its size.
#pragma once

#include "game/itemtable.h"
#include "game/projectiles.h"
#include "platform/sys.h"

#include <cstdint>

namespace fw::bench {

struct Projectilefeed {
    int size = 100;         // projectiles kept in flight
    int lo = 40, hi = 3100; // the square they start in, map pixels on both axes
    int64_t launched = 0;

    void topup() {
        while (int(projlist.size()) < size) {
            const int typ = launched % 2 != 0 ? 48 : 49;
            Tpro* p = Tpro::add(-1, typ, 1 + int(launched % 32));
            ++launched;
            if (p == nullptr) break;
            p->x = float(sys::rand(lo, hi));
            p->y = float(sys::rand(lo, hi));
            p->dir = p->rot = float(sys::rand(0, 359));
            p->flydist = itemrange[size_t(typ)];
        }
    }
};

} // namespace fw::bench
