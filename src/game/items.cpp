#include "game/items.h"

#include "base/reset.h"
#include "base/standins.h"

#include <algorithm>
#include <cstdint>

namespace fw {

// Stand-in: makes an item lying on a tile, with the given or the next free
// id, and lists it in itemlist (src/game/items.cpp).
Titem* Titem::add(int, int, int, int) {
    return nullptr;
}
// Stand-in: finds the first item lying on the tile in itemlist
// (src/game/items.cpp). With no items there is none.
Titem* Titem::getattile(int, int, int) {
    return nullptr;
}
// Stand-in: removes the items lying on the ground (src/game/items.cpp).
void Titem::freedropped(int) {}
// Stand-in: removes every item (src/game/items.cpp).
void Titem::freeall() {}
// Stand-in: draws the items lying on the ground through the current camera
// (src/game/items.cpp).
void Titem::draw() {}

reclist<Tpro> groundprojlist;
// Stand-in: draws the projectiles lying on the ground (src/game).
void Tpro::draw_ground() {}
// Stand-in: draws the projectiles in flight (src/game).
void Tpro::draw_flying() {}
// Stand-in: removes every flying and ground projectile (src/game).
void Tpro::freeall() {
    groundprojlist.freeall();
}

reclist<Thostage> hostagelist;
Thostage* Thostage::get(int id) {
    return hostagelist.get(id);
}
// Stand-in: lowers the health, and below 0 kills the hostage with its
// sound, effects, the attacker's penalty and the message to the clients
// (src/game). This one lowers the health and notes the call.
void Thostage::damage(int attacker, int amount) {
    notestandin("Thostage::damage", id, attacker, amount);
    health = static_cast<int>(std::clamp<int64_t>(int64_t(health) - amount, INT32_MIN, INT32_MAX));
}
// Stand-in: draws every living hostage through the current camera (src/game).
void Thostage::draw() {}
// Stand-in: removes every hostage (src/game).
void Thostage::freeall() {
    hostagelist.freeall();
}

void resetitems() {
    Tpro::freeall();
    Thostage::freeall();
}

} // namespace fw
