#include "game/player.h"

#include "base/reset.h"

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
