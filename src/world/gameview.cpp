/*
 * Defines the three slot records, empty at start; the process-stage reset assigns fresh ones,
 * dropping every installed function.
 */
#include "world/gameview.h"

#include "base/reset.h"

namespace fw {

Tmapobjects mapobjects;
Tmapplayers mapplayers;
Tmapitems mapitems;

void resetgameview() {
    mapobjects = Tmapobjects{};
    mapplayers = Tmapplayers{};
    mapitems = Tmapitems{};
}
const resetat registeredgameview(resetstage::process, resetgameview);

} // namespace fw
