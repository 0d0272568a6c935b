#include "game/player.h"

namespace fw {

reclist<Tpl> playerlist;
Tpl* localplayer = nullptr;

void Tpl::freeall() {
    localplayer = nullptr;
    playerlist.freeall();
}

int localid() {
    return localplayer != nullptr ? localplayer->id : 0;
}

void resetplayers() {
    Tpl::freeall();
}

} // namespace fw
