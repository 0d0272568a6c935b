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
// Stand-in: makes the carried weapon the held one, plays its sound and sends
// message 9 (src/rules/playerstate.cpp). This one notes the call.
void selectweapon(int id, int type, int mode, int origin) {
    notestandin("selectweapon", id, type, mode, origin);
}
// Stand-in: starts a reload with its timer and sound, or finishes it by
// moving spare rounds into the clip (src/rules/playerstate.cpp). This one
// notes the call.
void reload(int id, int kind, int origin) {
    notestandin("reload", id, kind, origin);
}

} // namespace fw
