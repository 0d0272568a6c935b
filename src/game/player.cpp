#include "game/player.h"

namespace fw {

std::vector<std::shared_ptr<Tpl>> playerlist;

} // namespace fw
