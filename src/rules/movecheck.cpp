#include "rules/movecheck.h"

#include "base/standins.h"
#include "game/player.h"

namespace fw {

// Stand-in: refuses walls and walks long moves through the tiles between
// (src/rules/movecheck.cpp). This one accepts everything.
int movecheck(Tpl&, float, float) {
    return 1;
}
// Stand-in: limits the move to what the speed allows, corrects the client
// and bans speed cheats (src/rules/movecheck.cpp). This one moves the player
// as reported.
int antispeeder(Tpl& player, float x, float y, int running) {
    player.move(x, y, running, 1);
    return 0;
}

} // namespace fw
