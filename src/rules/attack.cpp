#include "rules/attack.h"

#include "base/reset.h"
#include "base/standins.h"
#include "game/player.h"

namespace fw {

Ttimer attack2timer;

// Stand-in: dispatches the attack by the held weapon's type to firing,
// melee, mines, projectiles, the bomb plant or the portal gun, with its
// checks of round, health, team and weapon (src/rules/attack.cpp). This one
// notes the call.
int attackkey(int id, int origin) {
    notestandin("attackkey", id, origin);
    return 0;
}
// Stand-in: fires the held weapon through the shot trace, paces it, sends
// message 7 and runs the hook "attack" (src/rules/attack.cpp). This one
// notes the call.
int shoot(Tpl& player, int origin, int mode) {
    notestandin("shoot", player.id, origin, mode);
    return 0;
}
// Stand-in: the melee swing through the shot trace, its sound and slash,
// message 7 and the hook "attack" (src/rules/attack.cpp). This one notes the
// call.
int melee(Tpl& player, int origin, int mode) {
    notestandin("melee", player.id, origin, mode);
    return 0;
}
// Stand-in: switches the weapon's mode (silencer, burst, zoom, laser colour),
// the heavy stab, the wrench's placement, the blue portal and the satchel
// detonation (src/rules/attack.cpp). This one notes the call.
int attack2(int id, int modevalue, int toggle) {
    notestandin("attack2", id, modevalue, toggle);
    return 0;
}
// Stand-in: starts, finishes or cancels a reload with its timer, sounds and
// ammunition, and resets the portal gun's portals (src/rules/attack.cpp).
// This one notes the call.
int reload(int id, int kind, int origin) {
    notestandin("reload", id, kind, origin);
    return 0;
}
// Stand-in: makes the carried weapon the held one, sends message 9 and runs
// the hook "select" (src/rules/attack.cpp). This one notes the call.
int selectweapon(int id, int type, int mode, int origin) {
    notestandin("selectweapon", id, type, mode, origin);
    return 0;
}

void resetattack() {
    clearvalues(attack2timer);
}

} // namespace fw
