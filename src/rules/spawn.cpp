#include "rules/spawn.h"

#include "base/standins.h"
#include "game/player.h"

namespace fw {

// Stand-in: places the player and, for a respawn, equips and pays him and
// sends message 21 (src/rules/spawn.cpp). This one notes the call.
void spawnplayer(int id, Tudp_p* packet, int respawn, int x, int y) {
    notestandin("spawnplayer", id, packet != nullptr ? 1 : 0, respawn, x, y);
}

} // namespace fw
