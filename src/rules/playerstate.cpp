#include "rules/playerstate.h"

#include "base/standins.h"

namespace fw {

// Stand-in: checks the team's limits, runs the hook "team", moves the
// player, kills a living one and tells everybody (src/rules/playerstate.cpp).
// This one notes the call.
void changeteam(int id, int team, int look, int a, int b, int c) {
    notestandin("changeteam", id, team, look, a, b, c);
}
// Stand-in: chooses a free spawn point of the player's team, gives health,
// armour and the start weapons and tells everybody
// (src/rules/playerstate.cpp). This one notes the call.
void spawnplayer(int id, int spawnpoint, int flag, int x, int y) {
    notestandin("spawnplayer", id, spawnpoint, flag, x, y);
}

} // namespace fw
