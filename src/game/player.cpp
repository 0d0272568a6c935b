#include "game/player.h"

namespace fw {

std::vector<std::shared_ptr<Tpl>> playerlist;
Tpl* localplayer = nullptr;

void Tpl::freeall() {
    localplayer = nullptr;
    playerlist.clear();
}

int localid() {
    return localplayer != nullptr ? localplayer->id : 0;
}

} // namespace fw
