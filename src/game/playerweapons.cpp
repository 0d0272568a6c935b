// What a player holds and carries as the record sees it: the weapon held
// before the last switch, the clip of the held weapon, and the equipment
// flags packed into the one byte that the join data, spawns and round starts
// carry.
//
// Flags byte: 1 bomb or defuse kit, 2 night vision, 4 VIP, 8 flag, 16 gas
// mask, 32 flashlight. Packing reads the record; bits 1, 2 and 4 only ever
// set their fields when unpacked, bits 8, 16 and 32 set or clear theirs.
#include "game/items.h"
#include "game/player.h"

namespace fw {

int Tpl::setprevweapon(int type) {
    if (weapon != nullptr && weapon->typ != 0 && weapon->typ != type) prevwpn = weapon->typ;
    return 0;
}

int Tpl::getspecialbyte() const {
    int flags = bomb + defuse > 0 ? 1 : 0;
    if (nv > 0) flags += 2;
    if (team == 3) flags += 4;
    if (flag == 1) flags += 8;
    if (gasmask == 1) flags += 16;
    if (flashlight == 1) flags += 32;
    return flags;
}

int Tpl::getammo() const {
    if (weapon == nullptr) return 0;
    const int typ = weapon->typ;
    // Weapons with unlimited ammunition always have a round to fire.
    if (typ >= 0 && typ < itemtypecount && itemammo[size_t(typ)] == -1) return 1;
    return weapon->ammoin;
}

int Tpl::decammo() {
    if (weapon != nullptr && weapon->ammoin > 0) --weapon->ammoin;
    return 0;
}

} // namespace fw
