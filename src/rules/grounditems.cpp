// Items on the ground: spawning, dropping and picking up.
//
// The host decides every drop and pick-up and tells the joined players with
// messages 33 (spawnitem: byte type, short item id, short tile x, short tile
// y), 24 (drop: byte player, byte type, short ammoin, short ammo, byte mode,
// short item id, int tile x, int tile y, byte the weapon now held) and 25
// (collect: byte player, short item id, byte type, short ammoin, short ammo,
// byte mode). A client asks for a drop with message 24 (byte type, short
// ammoin, short ammo, byte mode) and applies the host's messages through the
// same functions.
//
// Values reach these functions from clients and from the server, so every
// type is checked before a column of the item table is read, every player and
// item is found by id, and no ground item is made outside the map. Hooks and
// the effects of a pick-up (a flag returned to its base runs entities) can
// free the player and items: they are looked up again after each.
#include "rules/grounditems.h"

#include "base/gamemodes.h"
#include "base/state.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hudqueue.h"
#include "game/items.h"
#include "game/player.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "rules/attack.h"
#include "rules/bomb.h"
#include "wire/messages.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/sound.h"

#include <algorithm>
#include <cstdint>

namespace fw {

namespace {

// A type a message or a command may name: one with a column in the table.
bool validtype(int type) {
    return type >= 1 && type < itemtypecount;
}

// Grenades, the bomb and mines, satchel charges: a carried one is a count.
bool stackable(int type) {
    const int slot = slotoftype(type);
    return slot >= 4 && slot <= 6;
}

// The player's carried item of that type, null without one.
Titem* carried(int player, int type) {
    Titem* found = nullptr;
    itemlist.each([&](Titem& it) {
        if (it.id != 0 || it.player != player || it.typ != type) return true;
        found = &it;
        return false;
    });
    return found;
}

// Scoped rifles lie on the ground unzoomed.
int groundmode(int type, int mode) {
    return type == it_sg552 || (type >= it_aug && type <= it_sg550) ? 0 : mode;
}

float randomrot() {
    return static_cast<float>(sys::rnd(0, 360));
}

bool infield(int tilex, int tiley) {
    return inmap(tilex, tiley) == 1;
}

// The equipment a player carries as a flag of his record rather than as an
// item: 1 when he has that of `type`.
bool carriesequipment(const Tpl& p, int type) {
    switch (type) {
    case it_nightvision:
        return p.nv == 1;
    case it_gasmask:
        return p.gasmask == 1;
    case it_defusekit:
        return p.defuse == 1;
    case it_redflag:
        return p.flag == 1 && p.team > 1;
    case it_blueflag:
        return p.flag == 1 && p.team == 1;
    default:
        return false;
    }
}

// Whether the host lets the player put an item of `type` on the ground.
bool droppable(const Tpl& p, int type, const Titem* held) {
    const size_t gm = gamemodeindex();
    if (type == (p.team == 1 ? gmmelee1[gm] : gmmelee2[gm])) return false;
    if (type == it_knife) return false;
    if (cfg::sv_gamemode[1] == gm_zombies && p.team == 1 && (type == it_claw || type == it_gutbomb)) return false;
    if (cfg::mp_dropgrenades == 0 && p.health > 0 && slotoftype(type) == 4) return false;
    if (held != nullptr && slotoftype(type) == 6 && held->ammoin < 1) return false;
    if (held == nullptr && !carriesequipment(p, type)) return false;
    return true;
}

// What a player loses when his item of `type` goes: the flag of the
// equipment, the bomb, the carried item itself.
void takefrom(Tpl& p, int type) {
    if (type == it_bomb) p.bomb = 0;
    if (type == it_nightvision) p.nv = 0;
    if (type == it_gasmask) p.gasmask = 0;
    if (type == it_defusekit) p.defuse = 0;
    if (type == it_redflag || type == it_blueflag) p.flag = 0;
    Titem::freeatplayer(p.id, type);
}

// The ground item of a drop, with the dropped values.
Titem* putdown(int itemid, int type, int tilex, int tiley, int ammoin, int ammo, int mode, bool fades) {
    Titem* it = Titem::add(itemid, type, tilex, tiley);
    if (it == nullptr) return nullptr;
    it->ammoin = ammoin;
    it->ammo = ammo;
    it->mode = mode;
    it->rot = randomrot();
    it->dropped = fades && type != it_bomb && type != it_redflag && type != it_blueflag ? 1 : 0;
    playsoundat(snd_drop, tilex * 32 + 16, tiley * 32 + 16, 1.0f, 0);
    return it;
}

void tellflagdropped(const Tpl& p, int type) {
    // 704 "$1 dropped the red flag!"
    if (type == it_redflag) hudcenter(langline(704, {p.name}), 255, 25, 0, -1, 0);
    // 705 "$1 dropped the blue flag!"
    if (type == it_blueflag) hudcenter(langline(705, {p.name}), 50, 150, 255, -1, 0);
}

int heldtype(const Tpl& p) {
    return p.weapon != nullptr ? p.weapon->typ : 0;
}

// A client's claim counts up to what the host's copy holds, and never below 0.
int clampedamount(int held, int claimed) {
    return std::min(held, std::max(claimed, 0));
}

int dropclient(int id, int type, int ammoin, int ammo, int mode, int itemid, int tilex, int tiley,
               int newweapon, int request) {
    if (request == 1) {
        Tpl* p = Tpl::get(id);
        if (p == nullptr || !validtype(type)) return 0;
        if (const Titem* held = carried(id, type)) {
            ammoin = held->ammoin;
            ammo = held->ammo;
            mode = held->mode;
        }
        sendtoserver(wire::write(wire::dropask{type, ammoin, ammo, mode}), 1);
        return 0;
    }
    Tpl* p = Tpl::get(id);
    if (p == nullptr || !validtype(type) || !infield(tilex, tiley) || itemid < 1 || itemid > maxitemid)
        return 0;
    takefrom(*p, type);
    putdown(itemid, type, tilex, tiley, ammoin, ammo, mode, true);
    if (p->health > 0 && newweapon != 0) p->setweapon(newweapon, 1);
    p->reload = 0;
    stopproc(*p);
    if (Tpl* still = Tpl::get(id)) tellflagdropped(*still, type);
    return 0;
}

int drophost(int id, int type, int ammoin, int ammo, int request) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || !validtype(type)) return 0;
    const Titem* held = carried(id, type);
    const int heldin = held != nullptr ? held->ammoin : 0;
    const int heldammo = held != nullptr ? held->ammo : 0;
    const int mode = held != nullptr ? held->mode : 0;
    const bool washeld = held != nullptr;
    const int tilex = pixeltile(p->x), tiley = pixeltile(p->y);
    int itemid = droppable(*p, type, held) && infield(tilex, tiley) ? Titem::getnextfreeid() : 0;
    if (request == 0) {
        ammoin = clampedamount(heldin, ammoin);
        ammo = clampedamount(heldammo, ammo);
    } else {
        ammoin = heldin;
        ammo = heldammo;
    }

    const int answer = callhook("drop", {id, itemid, type, ammoin, ammo, mode, tilex, tiley});
    if (answer == 1 || itemid == 0) return 0;
    // The hook may have removed the player, taken the item, moved him or
    // used the id it was told.
    p = Tpl::get(id);
    if (p == nullptr || (washeld && carried(id, type) == nullptr) ||
        (!washeld && !carriesequipment(*p, type)))
        return 0;
    if (Titem::get(itemid) != nullptr) itemid = Titem::getnextfreeid();
    if (itemid == 0) return 0;

    takefrom(*p, type);
    if (putdown(itemid, type, tilex, tiley, ammoin, ammo, mode, answer != 2) == nullptr) return 0;
    if (p->health > 0) p->bestweapon();
    p->reload = 0;
    stopproc(*p);
    p = Tpl::get(id);
    if (p == nullptr) return 0;
    tellflagdropped(*p, type);

    sendtojoined(wire::write(wire::drop{id, type, ammoin, ammo, mode, itemid, tilex, tiley, heldtype(*p)}),
                 1);
    return 0;
}

// Whether the slot's rules let the player take a ground item of `type`.
bool mayslottake(const Tpl& p, int type) {
    const int slot = slotoftype(type);
    switch (slot) {
    case 0:
        switch (type) {
        case it_defusekit:
            return p.team == 2 && p.defuse != 1;
        case it_kevlar:
            return p.armor < 65;
        case it_kevlarhelm:
            return p.armor < 100;
        case it_nightvision:
            return p.nv != 1;
        case it_gasmask:
            return p.gasmask != 1;
        case it_primaryammo:
        case it_secondaryammo:
            return Titem::refillammo(p.id, type == it_primaryammo ? 1 : 2, 1) != 0;
        case it_medikit:
        case it_bandage:
            return p.health < p.maxhealth;
        case it_coins:
        case it_money:
        case it_gold:
            return p.money < 16000;
        case it_redflag:
        case it_blueflag:
            return true;
        default:
            return type >= it_lightarmor && type <= it_stealthsuit && p.armor != armourcode(type);
        }
    case 1:
    case 2:
        return Titem::countatplayer(p.id, slot) == 0;
    case 3:
        return Titem::counttypeatplayer(p.id, type) == 0;
    case 4:
    case 5:
    case 6: {
        if (type == it_bomb) return p.team == 1;
        const int most = itemammoin[itemindex(type)];
        const int count = Titem::counttypeatplayer(p.id, type);
        return count < most && (count == 0 || Titem::counttypeammoinatplayer(p.id, type) < most);
    }
    default:
        return false;
    }
}

// The VIP and the zombies take only some items.
bool teamtakes(const Tpl& p, int type) {
    if (p.team == 3)
        return type == it_usp || (type >= it_kevlar && type <= it_gasmask) || type == it_secondaryammo ||
               (type >= it_medikit && type <= it_gold) || type == it_redflag || type == it_blueflag ||
               (type >= it_lightarmor && type <= it_stealthsuit);
    if (cfg::sv_gamemode[1] == gm_zombies && p.team == 1)
        return type == it_redflag || type == it_blueflag || type == it_gutbomb;
    return true;
}

// A carried item of `type` takes the picked-up values; a stack one more.
// Returns the clip or count the player now has of it.
int takeinventory(Tpl& p, int type, int ammoin, int ammo, int mode) {
    if (stackable(type)) {
        if (Titem* have = carried(p.id, type)) {
            have->ammoin = int(std::min<int64_t>(int64_t(have->ammoin) + 1, INT32_MAX));
            playsoundat(snd_pickup, pixelint(p.x), pixelint(p.y), 1.0f, 0);
            return have->ammoin;
        }
    }
    if (Titem* it = Titem::give(p.id, type, -1, -1)) {
        it->ammoin = ammoin;
        it->ammo = ammo;
        it->mode = mode;
    }
    if (type == it_bomb) {
        p.bomb = 1;
        // 706 "You have the bomb! Plant it at a bomb site."
        if (&p == localplayer && cfg::ah == 1) hudcenter(langline(706), 0, 255, 0, -1, 0);
    }
    playsoundat(snd_pickup, pixelint(p.x), pixelint(p.y), 1.0f, 0);
    return ammoin;
}

// After a weapon was picked up: the local player takes it in hand when he
// wants that, a bot takes his best weapon.
void holdpickedup(int id, int type) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || slotoftype(type) == 0) return;
    if (p == localplayer && cfg::autoswitch == 1) {
        selectweapon(id, type, wm_keep, 1);
    } else if (p->bot == 1 && hosting == 1) {
        p->bestweapon();
        if (p->weapon != nullptr) selectweapon(id, p->weapon->typ, wm_keep, 1);
    }
}

// An item spawner that hands out its item at once puts the next one on its
// tile when its own item was taken, never for another item taken there, and
// never while one of its items still lies there.
void respawnat(int tilex, int tiley, int type) {
    if (!infield(tilex, tiley)) return;
    const Te* e = Te::get(tilex, tiley);
    if (e == nullptr || e->typ != ent_env_item || e->state != 0 || e->ints[1] != 1) return;
    if (e->ints[0] != type || Titem::getattile(tilex, tiley, type) != 0) return;
    spawnitem(e->ints[0], e->x, e->y, -1, 0);
}

int collecthost(int id, int itemid) {
    if (Tpl::get(id) == nullptr) return 0;
    const Titem* ground = Titem::get(itemid);
    if (ground == nullptr) return 0;
    const int type = ground->typ;
    if (callhook("walkover", {id, itemid, type, ground->ammoin, ground->ammo, ground->mode}) == 1) return 0;
    // The walkover hook may have removed the player or the item.
    Tpl* p = Tpl::get(id);
    ground = Titem::get(itemid);
    if (p == nullptr || ground == nullptr || ground->typ != type || !validtype(type)) return 0;
    if (!mayslottake(*p, type) || !teamtakes(*p, type)) return 0;

    int ammoin = ground->ammoin;
    const int ammo = ground->ammo;
    const int mode = groundmode(type, ground->mode);
    const int tilex = int(ground->x), tiley = int(ground->y);
    if (slotoftype(type) != 0)
        ammoin = takeinventory(*p, type, ammoin, ammo, mode);
    else
        Titem::give(id, type, -1, -1);
    Titem::freedropped(itemid);

    sendtojoined(wire::write(wire::collect{id, itemid, type, ammoin, ammo, mode}), 1);
    callhook("collect", {id, itemid, type, ammoin, ammo, mode});
    holdpickedup(id, type);
    respawnat(tilex, tiley, type);
    return 0;
}

int collectclient(int id, int itemid, int type, int ammoin, int ammo, int mode) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || !validtype(type)) return 0;
    const int slot = slotoftype(type);
    if (slot == 0) {
        Titem::give(id, type, -1, -1);
    } else if (Titem* have = carried(id, type); have != nullptr && slot == 4) {
        have->ammoin = ammoin;
        playsoundat(snd_pickup, pixelint(p->x), pixelint(p->y), 1.0f, 0);
    } else {
        if (Titem* it = Titem::give(id, type, -1, -1)) {
            it->ammoin = ammoin;
            it->ammo = ammo;
            it->mode = groundmode(type, mode);
        }
        if (type == it_bomb) p->bomb = 1;
        playsoundat(snd_pickup, pixelint(p->x), pixelint(p->y), 1.0f, 0);
    }
    Titem::freedropped(itemid);
    holdpickedup(id, type);
    return 0;
}

} // namespace

int spawnitem(int type, int tilex, int tiley, int id, int dropped) {
    if (type < 0 || type >= itemtypecount || !infield(tilex, tiley)) return 0;
    Titem* it = Titem::add(id, type, tilex, tiley);
    if (it == nullptr) return 0;
    const size_t t = itemindex(type);
    if (stackable(type) && type != it_bomb) {
        it->ammoin = 1;
        it->ammo = 0;
    } else {
        it->ammoin = itemammoin[t];
        it->ammo = itemammo[t];
    }
    it->rot = randomrot();
    if (hosting != 1) return 0;
    if (dropped == 1) it->dropped = 1;
    sendtojoined(wire::write(wire::spawnitem{type, it->id, tilex, tiley}), 1);
    return 0;
}

int drop(int id, int type, int ammoin, int ammo, int mode, int itemid, int tilex, int tiley, int newweapon,
         int request) {
    if (hosting == 1) return drophost(id, type, ammoin, ammo, request);
    return dropclient(id, type, ammoin, ammo, mode, itemid, tilex, tiley, newweapon, request);
}

int collect(int id, int itemid, int type, int ammoin, int ammo, int mode) {
    if (hosting == 1) return collecthost(id, itemid);
    return collectclient(id, itemid, type, ammoin, ammo, mode);
}

void dropcarried(int id) {
    if (const Tpl* p = Tpl::get(id); p != nullptr && p->bomb != 0) drop(id, it_bomb, 0, 0, 0, 0, 0, 0, 0, 1);
    if (const Tpl* p = Tpl::get(id); p != nullptr && p->flag > 0)
        drop(id, p->team == 1 ? it_blueflag : it_redflag, 0, 0, 0, 0, 0, 0, 0, 1);
}

} // namespace fw
