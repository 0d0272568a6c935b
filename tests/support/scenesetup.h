// The program's start-up as far as a game scene needs it, shared by the
// scene's screenshot test and its benchmark: the tile and entity tables, the
// lighting engine's ray table, the media of the working folder (which must be
// the run folder, with graphics open), the lighting settings and the fog of
// war in force, in a game; and stand-in players.
#pragma once

#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/media.h"
#include "core/svsettings.h"
#include "game/itemmedia.h"
#include "game/items.h"
#include "game/player.h"
#include "world/entities.h"
#include "world/lighting/slengine.h"
#include "world/lighting/smartlighting.h"
#include "world/mapdraw.h"
#include "world/tiles.h"

#include <memory>

namespace fw::testing {

inline void startscene(int lightlevel, int shadowlevel) {
    inittileclass();
    initentitytypes();
    SL_Startup();
    lighttiledetail = 1;
    loadmedia();
    defineitems();
    loadallweaponimages();
    parsecmd("light " + itos(lightlevel));
    parsecmd("mapshadows " + itos(shadowlevel));
    parsecmd("tileanimations 1");
    cfg::sv_fow = {1, 1};
    gamestate = gs_game;
}

// Moves the player to the middle of tile (tx, ty) and the camera with him.
inline void standat(Tpl& p, int tx, int ty) {
    p.tilex = tx;
    p.tiley = ty;
    p.x = float(tx * 32 + 16);
    p.y = float(ty * 32 + 16);
    setcamera(p.x, p.y);
}

// A player record in playerlist (not made the local player).
inline Tpl& addplayer(int id, int team, int health) {
    auto p = std::make_shared<Tpl>();
    p->id = id;
    p->team = team;
    p->health = health;
    return playerlist.add(p);
}

// A living Terrorist on tile (tx, ty) facing `rot`, made the local player,
// with the camera on him.
inline Tpl& standin(int tx, int ty, float rot) {
    Tpl& pl = addplayer(1, 1, 100);
    pl.rot = rot;
    localplayer = &pl;
    standat(pl, tx, ty);
    return pl;
}

} // namespace fw::testing
