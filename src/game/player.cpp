#include "game/player.h"

#include "base/reset.h"
#include "base/standins.h"

namespace fw {

reclist<Tpl> playerlist;
Tpl* localplayer = nullptr;
std::array<std::shared_ptr<TLightSource>, 33> playerlights;

Tpl* Tpl::get(int id) {
    return playerlist.get(id);
}

// Stand-in: draws every living player, its weapon, name and effects through
// the current camera, skipping those hidden by the fog (src/game/player.cpp).
void Tpl::draw() {}

// Stand-in: turns the local player towards the mouse (src/game/player.cpp).
void localaim() {}
// Stand-in: moves the local player by the held direction flags and its
// speed, against walls and obstacles, scaled by frametime
// (src/game/player.cpp).
void localmove() {}
// Stand-in: a client sends its position, rotation and keys to the server;
// a host relays its players' movement to the clients (src/game/player.cpp).
void sendmoves() {}

void Tpl::freeall() {
    localplayer = nullptr;
    playerlist.freeall();
}

int localid() {
    return localplayer != nullptr ? localplayer->id : 0;
}

void resetplayers() {
    Tpl::freeall();
    clearvalues(playerlights);
}

} // namespace fw
