#include "game/projectiles.h"

#include "base/reset.h"

namespace fw {

reclist<Tpro> groundprojlist;

// Stand-in: draws the projectiles lying on the ground (src/game).
void Tpro::draw_ground() {}
// Stand-in: draws the projectiles in flight (src/game).
void Tpro::draw_flying() {}
// Stand-in: removes every flying and ground projectile (src/game).
void Tpro::freeall() {
    groundprojlist.freeall();
}

void resetprojectiles() {
    Tpro::freeall();
}

} // namespace fw
