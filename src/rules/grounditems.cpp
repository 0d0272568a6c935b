#include "rules/grounditems.h"

#include "base/standins.h"

namespace fw {

// Stand-in: makes the item on the tile with its ammunition and tells the
// clients (src/rules/grounditems.cpp). This one notes the call.
void spawnitem(int type, int x, int y, int ammo, int b) {
    notestandin("spawnitem", type, x, y, ammo, b);
}

} // namespace fw
