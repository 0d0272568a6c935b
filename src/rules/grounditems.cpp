#include "rules/grounditems.h"

#include "base/standins.h"

namespace fw {

// Stand-in: makes the item on the tile with its ammunition and tells the
// clients (src/rules/grounditems.cpp). This one notes the call.
int spawnitem(int type, int tilex, int tiley, int id, int dropped) {
    notestandin("spawnitem", type, tilex, tiley, id, dropped);
    return 0;
}

// Stand-in: runs the hook "drop", puts the player's item on the ground and
// sends message 24 (src/rules/grounditems.cpp). This one notes the call.
int drop(int id, int type, int ammoin, int ammo, int mode, int itemid, int tilex, int tiley, int newweapon,
         int request) {
    notestandin("drop", id, type, ammoin, ammo, mode, itemid, tilex, tiley, newweapon, request);
    return 0;
}

// Stand-in: runs the hooks "walkover" and "collect", gives the item, ammunition,
// armour or money and tells the players (src/rules/grounditems.cpp). This
// one notes the call.
int collect(int id, int itemid, int type, int ammoin, int ammo, int mode) {
    notestandin("collect", id, itemid, type, ammoin, ammo, mode);
    return 0;
}

} // namespace fw
