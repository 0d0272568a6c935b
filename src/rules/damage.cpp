#include "rules/damage.h"

#include "base/standins.h"

namespace fw {

// Stand-in: applies the damage through the armour rules and the hook
// "hit", sends the new health and armour and kills at 0
// (src/rules/damage.cpp). This one notes the call.
int hit(int victim, int source, int damage, int armour, int weapon, int ignorearmour) {
    notestandin("hit", victim, source, damage, armour, weapon, ignorearmour);
    return 0;
}

// Stand-in: runs the hooks "kill" and "die", pays score and money, adds the
// kill-feed entry, checks the win condition, drops the victim's weapon and
// sends the kill messages (src/rules/damage.cpp). This one notes the call.
void killplayer(int victim, int killer, int weapon, int x, int y) {
    notestandin("killplayer", victim, killer, weapon, x, y);
}

// Stand-in: damages every player, hostage, breakable and object within the
// radius, less with distance and behind walls (src/rules/damage.cpp). This
// one notes the call.
void explosion(int x, int y, float radius, float damage, int source, int weapon, int fixed, int nocurtail) {
    notestandin("explosion", x, y, radius, damage, source, weapon, fixed, nocurtail);
}

} // namespace fw
