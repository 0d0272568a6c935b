// dm_yard from the run folder, for the fuzz targets that play on a real map,
// and its floor tiles as places to put players and things.
#pragma once

#include "base/gamemodes.h"
#include "base/npchealth.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/dynobj.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <unistd.h>

#include <memory>
#include <string>

namespace fw::fuzz {

// Loads dm_yard again whenever something else took its place (a process reset
// or a map change by the input); "" when it is loaded, else what went wrong.
inline std::string loadyard() {
    if (mapname == "dm_yard" && mapwidth > 0) return "";
    inittileclass();
    initentitytypes();
    initgamemodes();
    defineitems();
    initnpchealth();
    initparticlelists();
    for (int i = 401; i <= 419; ++i) langtexts[size_t(i)] = "object " + std::to_string(i);
    initdotypes();
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return "no working folder";
    if (::chdir(FW_RUN_DIR) != 0) return "no run folder " FW_RUN_DIR;
    // Read in place: nothing may be logged into the run folder's sys/logs.
    const int keeplog = cfg::debuglog;
    cfg::debuglog = 0;
    const int loaded = loadmap("dm_yard");
    cfg::debuglog = keeplog;
    if (::chdir(cwd) != 0) return "cannot return to the working folder";
    if (loaded != 1) return "dm_yard does not load: " + maperror;
    return "";
}

// The n-th floor tile from the top-left corner; (1, 1) when there are fewer.
inline void floortile(int n, int& tx, int& ty) {
    int seen = 0;
    for (int y = 1; y < mapheight; ++y)
        for (int x = 1; x < mapwidth; ++x) {
            if (tileclassof(maptile.get(x, y)) != 1 || seen++ < n) continue;
            tx = x;
            ty = y;
            return;
        }
    tx = ty = 1;
}

// A living player `id` of `team` with 100 health, named "player <id>", on the
// n-th floor tile, added to the player list.
inline Tpl& yardplayer(int id, int team, int n) {
    auto p = std::make_shared<Tpl>();
    p->id = id;
    p->team = team;
    p->name = "player " + std::to_string(id);
    p->health = p->maxhealth = 100;
    int tx, ty;
    floortile(n, tx, ty);
    p->x = float(tx * 32 + 16);
    p->y = float(ty * 32 + 16);
    p->tilex = tx;
    p->tiley = ty;
    return playerlist.add(p);
}

} // namespace fw::fuzz
