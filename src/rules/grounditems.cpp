#include "rules/grounditems.h"

#include "base/standins.h"

namespace fw {

// Stand-in: makes the item on the tile with its ammunition and tells the
// clients (src/rules/grounditems.cpp). This one notes the call.
void spawnitem(int type, int x, int y, int ammo, int b) {
    notestandin("spawnitem", type, x, y, ammo, b);
}

// Stand-in: runs the hooks "walkover" and "collect", gives the item, ammunition,
// armour or money and tells the players (src/rules/grounditems.cpp). This
// one notes the call.
int collect(int id, int itemid, int type, int ammoin, int ammo, int mode) {
    notestandin("collect", id, itemid, type, ammoin, ammo, mode);
    return 0;
}

} // namespace fw
