// A small open map with objects and players on it, for the tests of what
// objects do every frame: an all-floor map, the host's side, the messages
// to the joined players noted among the stand-ins' calls.
#pragma once

#include "app/reset.h"
#include "base/standins.h"
#include "base/state.h"
#include "base/tables.h"
#include "game/dynobj.h"
#include "game/player.h"
#include "platform/sys.h"
#include "support/sendwatch.h"
#include "world/map.h"
#include "world/tiles.h"

#include <memory>
#include <string>
#include <vector>

namespace fw::testing {

// The process reset, then a map of (highest index) w x h floor tiles on the
// host with the clock at `clock` and the random seed `seed`.
inline void objectmap(int w, int h, int32_t clock, int32_t seed) {
    resetprocess();
    watchsendtojoined();
    inittileclass();
    initgamemodes();
    initnpchealth();
    sys::seedrnd(seed);
    mapwidth = w;
    mapheight = h;
    makemapgrids();
    maptile.fill(mode_floor_dirt);
    hosting = 1;
    clockms = clock;
    standincalls.clear();
}

// A listed object with 100 health standing on tile (tx, ty).
inline Tdo& objectat(int id, int typ, int tx, int ty, int team = 0, int mode = 0) {
    auto o = std::make_shared<Tdo>();
    o->id = id;
    o->typ = typ;
    o->x = o->m_x = float(tx * 32);
    o->y = o->m_y = float(ty * 32);
    o->team = team;
    o->mode = mode;
    o->health = 100;
    return dolist.add(o);
}

// A living player of the team at map pixel (x, y), on that tile.
inline Tpl& playerat(int id, int team, float x, float y) {
    auto p = std::make_shared<Tpl>();
    p->id = id;
    p->team = team;
    p->health = 100;
    p->x = x;
    p->y = y;
    p->tilex = int(x) / 32;
    p->tiley = int(y) / 32;
    return playerlist.add(p);
}

// The stand-ins' calls so far, which are then forgotten.
inline std::vector<std::string> takecalls() {
    std::vector<std::string> out(standincalls.begin(), standincalls.end());
    standincalls.clear();
    return out;
}

} // namespace fw::testing
