#include "game/items.h"

namespace fw {

// The item table arrives with the player and item code; until then there are no item types.
void defineitems() {}
std::array<std::string, itemtypecount> itemname;
std::array<int, itemtypecount> itemslot{};
std::array<int, itemtypecount> itemammo{};
std::array<int, itemtypecount> itemammoin{};
std::array<float, itemtypecount> itemspeed{};

Titem* Titem::add(int, int, int, int) {
    return nullptr;
}
void Titem::freedropped(int) {}
void Titem::freeall() {}
void Tpro::freeall() {}
void Thostage::freeall() {}

} // namespace fw
