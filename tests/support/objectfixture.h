// A small open map with objects and players on it, for the tests of what
// objects do every frame: an all-floor map, the host's side, the messages
// to the joined players noted in the call log.
#pragma once

#include "app/reset.h"
#include "base/gamemodes.h"
#include "base/npchealth.h"
#include "base/state.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/player.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "support/hudqueues.h"
#include "support/sendwatch.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <memory>
#include <string>
#include <vector>

namespace fw::testing {

// A map of (highest index) w x h floor tiles on the host, with the tile
// classes and game modes set and the random seed `seed`.
inline void floormap(int w, int h, int32_t seed) {
    inittileclass();
    initgamemodes();
    sys::seedrnd(seed);
    mapwidth = w;
    mapheight = h;
    makemapgrids();
    maptile.fill(mode_floor_dirt);
    hosting = 1;
}

// Shots that hit for exactly their weapon's damage and leave no blood,
// particles or tracers behind, so that tests see only what was hit.
inline void plainshots() {
    cfg::gore = 0;
    cfg::particles = 0;
    cfg::visibleshots = 0;
    cfg::bullets = 0;
    cfg::mp_damagefactor = 1;
    cfg::mp_lagcompensation = 0;
}

// The process reset, then a floor map (above) with the clock at `clock`.
inline void objectmap(int w, int h, int32_t clock, int32_t seed) {
    resetprocess();
    watchsendtojoined();
    floormap(w, h, seed);
    initnpchealth();
    clockms = clock;
    calllog::lines.clear();
}

// The object type table with a language's names ("name 401" ...): types
// without a name do not spawn.
inline void namedobjecttypes() {
    for (int i = 401; i <= 419; ++i) langtexts[size_t(i)] = "name " + std::to_string(i);
    initdotypes();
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

// An entity on tile (x, y) with its first integer parameters, marked in the
// grid of entity tiles.
inline Te& entityat(int typ, int x, int y, const std::vector<int>& ints = {}) {
    Te& e = Te::add();
    e.typ = typ;
    e.x = x;
    e.y = y;
    for (size_t i = 0; i < ints.size() && i < e.ints.size(); ++i) e.ints[i] = ints[i];
    mapentity.set(x, y, 1);
    return e;
}

// A hit trigger in the wall tile (x, y) with its team parameter, set to set
// off the bot node "door" (whose state turns 1 when it does); the node.
inline Te& doorbehindhittrigger(int x, int y, int team) {
    maptile.set(x, y, mode_wall);
    entityat(ent_trigger_hit, x, y, {team}).trigger = "door";
    Te& door = Te::add();
    door.typ = ent_info_botnode;
    door.x = 1;
    door.y = 1;
    door.name = "door";
    return door;
}

// A living player of the team at map pixel (x, y), on that tile.
inline Tpl& playerat(int id, int team, float x, float y) {
    auto p = std::make_shared<Tpl>();
    p->id = id;
    p->team = team;
    p->health = p->maxhealth = 100;
    p->x = x;
    p->y = y;
    p->tilex = int(x) / 32;
    p->tiley = int(y) / 32;
    return playerlist.add(p);
}

// A living player of the team at map pixel (x, y), facing `rot` and holding
// a weapon of type `typ` (0 nothing), whose record `held` keeps. He has not
// entered his tile yet: his first move there is a tile entry.
inline Tpl& armedplayer(int id, int team, float x, float y, float rot, int typ,
                        std::vector<std::shared_ptr<Titem>>& held) {
    auto p = std::make_shared<Tpl>();
    p->id = id;
    p->team = team;
    p->health = p->maxhealth = 100;
    p->x = x;
    p->y = y;
    p->rot = rot;
    if (typ != 0) {
        auto w = std::make_shared<Titem>();
        w->typ = typ;
        w->player = id;
        p->weapon = w.get();
        held.push_back(w);
    }
    return playerlist.add(p);
}

// The call log so far and then the HUD queues' lines
// (support/hudqueues.h), which are then forgotten.
inline std::vector<std::string> takecalls() {
    return notesandqueues();
}

} // namespace fw::testing
