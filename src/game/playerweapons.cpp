// What a player holds and carries as the record sees it: the carried items
// of the shared item list (id 0, `player` the holder's id), the held one
// among them, the weapon held before the last switch, the clip of the held
// weapon, and the equipment flags packed into the one byte that the join
// data, spawns and round starts carry.
//
// Types reach these functions from commands, scripts and the wire, so every
// column is read through itemindex, and a type outside 1..99 never becomes
// a carried item.
//
// Flags byte: 1 bomb or defuse kit, 2 night vision, 4 VIP, 8 flag, 16 gas
// mask, 32 flashlight. Packing reads the record; bits 1, 2 and 4 only ever
// set their fields when unpacked, bits 8, 16 and 32 set or clear theirs.
#include "base/gamemodes.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"

#include <cstdint>
#include <vector>

namespace fw {

namespace {

// The item of `player` and `type`, first in the list; null without one.
Titem* carried(int player, int type) {
    Titem* found = nullptr;
    itemlist.each([&](Titem& it) {
        if (it.player != player || it.typ != type) return true;
        found = &it;
        return false;
    });
    return found;
}

bool scopedrifle(int type) {
    switch (type) {
    case it_sg552:
    case it_aug:
    case it_scout:
    case it_awp:
    case it_g3sg1:
    case it_sg550:
        return true;
    default:
        return false;
    }
}

Titem& newcarried(int player, int type) {
    Titem& it = itemlist.make();
    it.player = player;
    it.typ = type;
    return it;
}

} // namespace

int sideof(int team) {
    return team == 1 ? 1 : team > 1 ? 2 : 0;
}

size_t gamemodeindex() {
    return cfg::sv_gamemode[1] < gamemodecount ? cfg::sv_gamemode[1] : 0;
}

int Tpl::setprevweapon(int type) {
    if (weapon != nullptr && weapon->typ != 0 && weapon->typ != type) prevwpn = weapon->typ;
    return 0;
}

int Tpl::setweapon(int type, int create) {
    const int held = weapon != nullptr ? weapon->typ : 0;
    if (Titem* it = carried(id, type)) {
        setprevweapon(type);
        weapon = it;
        // A scoped rifle taken up again starts unzoomed.
        if (held != type && scopedrifle(type)) it->mode = 0;
        return 1;
    }
    if (create != 1) return 0;
    if (!itemknown(type)) return 0;
    setprevweapon(type);
    weapon = &newcarried(id, type);
    return 1;
}

Titem* Tpl::getweapon(int type) {
    return carried(id, type);
}

Titem* Tpl::giveweapon(int type) {
    if (Titem* it = carried(id, type)) return it;
    // Every other reader indexes the table by the type: none outside it is made.
    if (type < 1 || type >= itemtypecount) return nullptr;
    return &newcarried(id, type);
}

int Tpl::bestweapon() {
    int primary = 0, secondary = 0;
    const bool infinite = cfg::mp_infammo[1] != 0;
    itemlist.each([&](Titem& it) {
        if (it.player != id) return;
        if (!infinite && int64_t(it.ammo) + it.ammoin <= 0) return;
        const int slot = itemslot[itemindex(it.typ)];
        if (slot == 1) primary = it.typ;
        if (slot == 2) secondary = it.typ;
    });
    if (primary != 0)
        setweapon(primary, 1);
    else if (secondary != 0)
        setweapon(secondary, 1);
    else
        setweapon(team == 1 ? gmmelee1[gamemodeindex()] : gmmelee2[gamemodeindex()], 1);
    return 0;
}

int Tpl::freeweapons() {
    weapon = nullptr;
    std::vector<int> types;
    itemlist.each([&](Titem& it) {
        if (it.id == 0 && it.player == id) types.push_back(it.typ);
    });
    for (int type : types) Titem::freeatplayer(id, type);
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

int Tpl::setspecialbyte(int flags) {
    if ((flags & 1) != 0) {
        if (team == 1) {
            bomb = 1;
            Titem::give(id, 55, -1, -1);
        } else if (team == 2) {
            defuse = 1;
        }
    }
    if ((flags & 2) != 0) nv = 1;
    if ((flags & 4) != 0) {
        team = 3;
        armor = 200;
    }
    flag = (flags & 8) != 0 ? 1 : 0;
    gasmask = (flags & 16) != 0 ? 1 : 0;
    flashlight = (flags & 32) != 0 ? 1 : 0;
    return 0;
}

int Tpl::getammo() const {
    if (weapon == nullptr) return 0;
    // Weapons with unlimited ammunition always have a round to fire.
    if (weapon->typ >= 0 && weapon->typ < itemtypecount && itemammo[itemindex(weapon->typ)] == -1) return 1;
    return weapon->ammoin;
}

int Tpl::decammo() {
    if (weapon != nullptr && weapon->ammoin > 0) --weapon->ammoin;
    return 0;
}

} // namespace fw
