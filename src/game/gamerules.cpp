/*
 * Holds the shared rule slots, which a process-stage reset returns to their defaults.
 */
#include "game/gamerules.h"

#include "base/reset.h"

namespace fw {

Tgamerules gamerules;

void resetgamerules() {
    gamerules = Tgamerules{};
}
const resetat registeredgamerules(resetstage::process, resetgamerules);

} // namespace fw
