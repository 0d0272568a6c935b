#include "game/player.h"

namespace fw {

std::vector<std::shared_ptr<Tpl>> playerlist;
Tpl* localplayer = nullptr;

void Tpl::freeall() {
    localplayer = nullptr;
    playerlist.clear();
}

} // namespace fw
