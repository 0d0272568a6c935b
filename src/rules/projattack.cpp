#include "rules/projattack.h"

#include "base/standins.h"
#include "game/player.h"

namespace fw {

// Stand-in: the throw's distance (the bot's target, the mouse or a fixed
// one) and the projectile fired 10 pixels in front of the player
// (src/rules/projattack.cpp). This one notes the call.
int projattack(Tpl& player, int origin) {
    notestandin("projattack", player.id, origin);
    return 0;
}
// Stand-in: checks the launcher or throwable, creates the projectile, takes
// the round or the item, sends message 27 and runs the hook "attack"
// (src/rules/projattack.cpp). This one notes the call.
int fireprojectile(int id, int type, int x, int y, float dir, int dist, int origin) {
    notestandin("fireprojectile", id, type, x, y, dir, dist, origin);
    return 0;
}
// Stand-in: starts, aborts or completes the bomb plant with the hook
// "bombplant", the planted bomb and message 30 (src/rules/projattack.cpp).
// This one notes the call.
int bombplant(Tpl& player, int kind, int origin, int tilex, int tiley, int itemid, int timer) {
    notestandin("bombplant", player.id, kind, origin, tilex, tiley, itemid, timer);
    return 0;
}
// Stand-in: replaces the player's portal of that colour where the shot may
// place one, with message 50 (src/rules/projattack.cpp). This one notes the
// call.
int portalfire(int id, int kind, int x, int y, int origin) {
    notestandin("portalfire", id, kind, x, y, origin);
    return 0;
}
// Stand-in: sets off every satchel charge of the player and sends message 56
// (src/rules/projattack.cpp). This one notes the call.
int removeplaced(int id, int type, int origin) {
    notestandin("removeplaced", id, type, origin);
    return 0;
}

} // namespace fw
