// Items carried and lying on the map (Titem).
//
// Every item, carried or lying, is one record of `itemlist`. A carried item
// has id 0 and its player's id; an item on the map has an id of 1 to 65535
// (the wire carries it in 16 bits), unique among the items on the map, and
// player 0. Lookups and removals by id therefore reach items on the map only:
// id 0 would otherwise name some player's weapon.
//
// The ids in use are kept in a bit set beside the list, so the smallest free
// id is found by scanning words up to it, never by walking the list once per
// candidate. Every removal goes through one function that also clears the
// held weapon of any player holding the item, so no player is ever left with
// a pointer to a removed record.
#include "game/items.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/gamerules.h"
#include "game/hudqueue.h"
#include "game/itemmedia.h"
#include "game/netsend.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "wire/messages.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/sound.h"
#include "world/tiles.h"
#include "world/triggers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fw {

reclist<Titem> itemlist;

namespace {

// Bit n set: an item on the map has id n. Bit 0 stands for the carried
// items' id and is never free.
std::array<uint64_t, (maxitemid + 1) / 64> mapids;

void markid(int id, bool taken) {
    const uint64_t bit = uint64_t(1) << (id % 64);
    if (taken)
        mapids[static_cast<size_t>(id) / 64] |= bit;
    else
        mapids[static_cast<size_t>(id) / 64] &= ~bit;
}

bool onmap(const Titem& it) {
    return it.id >= 1;
}
bool carriedby(const Titem& it, int player) {
    return it.id == 0 && player >= 1 && it.player == player;
}

// Takes the item out of the list: its map id becomes free, and any player
// holding it holds nothing.
void removeitem(Titem& it) {
    if (!itemlist.live(&it)) return;
    if (onmap(it) && it.id <= maxitemid) markid(it.id, false);
    playerlist.each([&it](Tpl& p) {
        if (p.weapon == &it) p.weapon = nullptr;
    });
    itemlist.free(&it);
}

// Removes every item for which `match` holds.
template <class F> void removeif(F&& match) {
    itemlist.each([&match](Titem& it) {
        if (match(it)) removeitem(it);
    });
}

// The first item for which `match` holds, null when none.
template <class F> Titem* findfirst(F&& match) {
    Titem* found = nullptr;
    itemlist.each([&](Titem& it) {
        if (!match(it)) return true;
        found = &it;
        return false;
    });
    return found;
}

template <class F> int countitems(F&& match) {
    int n = 0;
    itemlist.each([&](Titem& it) { n += match(it) ? 1 : 0; });
    return n;
}

// Red Flag (70) of team 1, Blue Flag (71) of team 2 and the VIP: the other
// side takes it, its own side returns it to its base.
void flagrule(Tpl& p, int typ) {
    const int flagside = typ == it_redflag ? 1 : 2;
    const int side = p.team >= 2 ? 2 : p.team;
    if (side < 1) return;
    if (side != flagside) {
        p.flag = 1;
        // The language file's "has the flag" lines; 704 and 705 say it was dropped.
        if (typ == it_redflag)
            hudcenter(langline(707, {p.name}), 255, 25, 0, -1, 0); // 707 "$1 has the red flag!"
        else
            hudcenter(langline(708, {p.name}), 50, 150, 255, -1, 0); // 708 "$1 has the blue flag!"
        // 709 "Bring the flag to your base!"
        if (&p == localplayer && cfg::ah == 1) hudcenter(langline(709), 0, 255, 0, -1, 0);
        return;
    }
    paymoney(p, 1000);
    const int base = typ == it_redflag ? 0 : 1;
    int bx = 0, by = 0;
    bool found = false;
    entlist.each([&](Te& e) {
        if (e.typ != ent_info_ctf_flag || e.ints[0] != base || e.state != 1) return true;
        bx = e.x;
        by = e.y;
        found = true;
        return false;
    });
    // A client learns of the return from the host's entity message.
    if (found && hosting == 1) Tee::run(bx, by, 1, 0, 1, 0, 0);
}

float sindeg(float deg) {
    return std::sin(deg * 3.14159265f / 180.0f);
}
float cosdeg(float deg) {
    return std::cos(deg * 3.14159265f / 180.0f);
}

void drawitem(Titem& it) {
    const float px = it.x * 32 - float(viewx), py = it.y * 32 - float(viewy);
    const gfx::ImageRef& img = itemimage_d[itemindex(it.typ)];
    if (!(px > -100 && px < 740 && py > -100 && py < 580) || !img) return;
    const float cx = px + 16, cy = py + 16;
    const bool wet = it.water == 1;
    const float wave = float(it.watertimer);
    gfx::setscale(1, 1);
    gfx::setblend(gfx::Blend::Alpha);
    if (cfg::itemshadows == 1 && cfg::shadows > 0) {
        gfx::setcolor(0, 0, 0);
        gfx::setalpha(float(cfg::shadows) / 100.0f);
        gfx::setrotation(it.rot);
        gfx::drawimage(shadowimg, cx, cy);
        if (wet) {
            gfx::setrotation(it.rot + sindeg(wave) * 15);
            gfx::setalpha(float(cfg::shadows) / 300.0f);
            gfx::drawimage(img, cx + 1 + sindeg(wave), cy + 1 + cosdeg(wave));
        } else {
            gfx::drawimage(img, cx + 1, cy + 1);
        }
    }
    gfx::setcolor(255, 255, 255);
    if (!wet) {
        gfx::setalpha(1);
        gfx::setrotation(it.rot);
        gfx::drawimage(img, cx, cy);
        return;
    }
    gfx::setalpha(0.4f);
    gfx::setrotation(it.rot + sindeg(wave) * 15);
    gfx::drawimage(img, cx + sindeg(wave), cy + cosdeg(wave));
    it.watertimer += 2;
    if (it.watertimer > 360) it.watertimer -= 360;
    if (ms100tick != 0) {
        const int jx = sys::rand(-6, 6), jy = sys::rand(-6, 6);
        Tp* ring = Tp::Create(pt_ripple, it.x * 32 + 16 + float(jx), it.y * 32 + 16 + float(jy), -1);
        ring->a = static_cast<float>(sys::rnd(0.2, 0.4));
        ring->sx = static_cast<float>(sys::rnd(0.1, 0.2));
    }
}

} // namespace

Titem* Titem::add(int id, int typ, int x, int y) {
    if (id == -1) {
        id = getnextfreeid();
        if (id == 0) {
            conmsg(color_red + "Cannot place an item: all " + itos(maxitemid) +
                   " item ids on the map are in use");
            return nullptr;
        }
    } else if (id < 1 || id > maxitemid) {
        return nullptr;
    } else if (Titem* old = get(id)) {
        // The host names each item on the map once: an id that arrives again
        // means the old item is gone there.
        removeitem(*old);
    }
    auto it = std::make_shared<Titem>();
    it->id = id;
    it->typ = typ;
    it->x = float(x);
    it->y = float(y);
    if (inmap(x, y) && maptile.get(x, y) == mode_floor_water) it->water = 1;
    markid(id, true);
    return &itemlist.add(it);
}

int Titem::getnextfreeid() {
    for (size_t w = 0; w < mapids.size(); ++w) {
        const uint64_t used = w == 0 ? mapids[0] | 1 : mapids[w];
        if (used != ~uint64_t(0)) return static_cast<int>(w * 64) + std::countr_one(used);
    }
    return 0;
}

void Titem::freeall() {
    playerlist.each([](Tpl& p) { p.weapon = nullptr; });
    itemlist.freeall();
    clearvalues(mapids);
}

void Titem::freealltype(int typ) {
    removeif([typ](const Titem& it) { return it.typ == typ; });
}

void Titem::freedropped(int id) {
    if (id == -1)
        removeif(onmap);
    else if (Titem* it = get(id))
        removeitem(*it);
}

int Titem::droppedcount() {
    return countitems(onmap);
}

Titem* Titem::give(int player, int typ, int ammo, int ammoin) {
    const size_t t = itemindex(typ);
    if (itemslot[t] != 0) {
        if (player < 1) return nullptr;
        Titem* it = findfirst([&](const Titem& i) { return carriedby(i, player) && i.typ == typ; });
        if (it == nullptr) {
            it = &itemlist.make();
            it->player = player;
            it->typ = typ;
        }
        it->ammo = ammo == -1 ? itemammo[t] : ammo;
        it->ammoin = ammoin == -1 ? itemammoin[t] : ammoin;
        return it;
    }
    Tpl* p = Tpl::get(player);
    if (p == nullptr) return nullptr;
    const audio::SoundPtr* sound = &snd_pickup;
    switch (typ) {
    case it_defusekit:
        p->defuse = 1;
        break;
    case it_kevlar:
        p->armor = 65;
        sound = &snd_kevlar;
        break;
    case it_kevlarhelm:
        p->armor = 100;
        sound = &snd_kevlar;
        break;
    case it_nightvision:
        p->nv = 1;
        break;
    case it_gasmask:
        p->gasmask = 1;
        break;
    case it_primaryammo:
        refillammo(player, 1, 0);
        sound = &snd_ammo;
        break;
    case it_secondaryammo:
        refillammo(player, 2, 0);
        sound = &snd_ammo;
        break;
    case it_medikit:
        p->health = p->maxhealth;
        break;
    case it_bandage:
        p->health = std::min(p->health + 20, p->maxhealth);
        break;
    case it_coins:
        paymoney(*p, 100);
        break;
    case it_money:
        paymoney(*p, 500);
        break;
    case it_gold:
        paymoney(*p, 1000);
        break;
    case it_redflag:
    case it_blueflag:
        flagrule(*p, typ);
        break;
    case it_lightarmor:
    case it_armor:
    case it_heavyarmor:
    case it_medicarmor:
    case it_superarmor:
    case it_stealthsuit:
        dropoldarmor(player);
        p->armor = armourcode(typ);
        sound = &snd_kevlar;
        break;
    default:
        return nullptr;
    }
    // The effects above may have run entities that removed the player.
    if (Tpl* still = Tpl::get(player)) playsoundat(*sound, int(still->x), int(still->y), 1.0f, 0);
    return nullptr;
}

int Titem::free(int id) {
    Titem* it = get(id);
    if (it == nullptr) return 0;
    removeitem(*it);
    return 1;
}

void Titem::freeatplayer(int player, int typ) {
    removeif([=](const Titem& it) { return carriedby(it, player) && it.typ == typ; });
}

void Titem::draw() {
    const bool fading = secondtick != 0 && hosting == 1 && cfg::sv_gamemode[1] >= gm_deathmatch && cfg::sv_gamemode[1] <= gm_construction;
    itemlist.each([fading](Titem& it) {
        if (!onmap(it)) return;
        drawitem(it);
        if (fading && it.dropped == 1) {
            ++it.droptimer;
            if (it.droptimer >= cfg::mp_weaponfadeout) fadeout(it.id);
        }
    });
    gfx::setrotation(0);
    gfx::setalpha(1);
    gfx::setcolor(255, 255, 255);
}

int Titem::countatplayer(int player, int slot) {
    return countitems([=](const Titem& it) {
        return carriedby(it, player) && (slot == -1 || itemslot[itemindex(it.typ)] == slot);
    });
}

int Titem::counttypeatplayer(int player, int typ) {
    return countitems([=](const Titem& it) { return carriedby(it, player) && it.typ == typ; });
}

int Titem::counttypeammoinatplayer(int player, int typ) {
    const Titem* it = findfirst([=](const Titem& i) { return carriedby(i, player) && i.typ == typ; });
    return it != nullptr ? it->ammoin : 0;
}

int Titem::refillammo(int player, int slot, int checkonly) {
    int below = 0;
    itemlist.each([&](Titem& it) {
        if (!carriedby(it, player)) return;
        const size_t t = itemindex(it.typ);
        if (itemslot[t] != slot || it.ammo >= itemammo[t]) return;
        below = 1;
        if (checkonly == 0) it.ammo = itemammo[t];
    });
    return below;
}

Titem* Titem::get(int id) {
    return id >= 1 ? itemlist.get(id) : nullptr;
}

int Titem::getattile(int x, int y, int typ) {
    const Titem* it = findfirst([=](const Titem& i) {
        return onmap(i) && i.x == float(x) && i.y == float(y) && (typ == 0 || i.typ == typ);
    });
    return it != nullptr ? 1 : 0;
}

Titem* Titem::gettype(int typ) {
    return findfirst([typ](const Titem& it) { return onmap(it) && it.typ == typ; });
}

void Titem::removeone(int player, int typ) {
    Titem* it = findfirst([=](const Titem& i) { return carriedby(i, player) && i.typ == typ; });
    if (it == nullptr) return;
    const int before = it->ammoin;
    it->ammoin = before - 1;
    if (before >= 2) return;
    it->ammoin = 0;
    if (itemslot[itemindex(typ)] == 6) return;
    removeitem(*it);
    if (Tpl* p = Tpl::get(player)) p->weapon = nullptr;
}

void Titem::fadeout(int id) {
    Titem* it = get(id);
    if (it == nullptr) return;
    if (hosting == 1) sendjoined(wire::write(wire::killdropped{id}), 1);
    Tp* fade = Tp::Create(pt_droppedweapon, it->x, it->y, -1);
    fade->frame = it->typ;
    fade->fx = float(it->water);
    fade->rot = it->rot;
    removeitem(*it);
}

void fadegrounditems(int type) {
    std::vector<int> ids;
    itemlist.each([&](Titem& i) {
        if (i.player == 0 && i.typ == type) ids.push_back(i.id);
    });
    for (int id : ids) Titem::fadeout(id);
}

void Titem::dropoldarmor(int player) {
    const Tpl* p = Tpl::get(player);
    if (p == nullptr || !specialarmour(p->armor)) return;
    gamerules.spawnitem(armouritem(p->armor), p->tilex, p->tiley, -1, 1);
}

void resetitems() {
    Titem::freeall();
}
const resetat registereditems(resetstage::tables, resetitems);

[[maybe_unused]] const bool freesitems = onfreemap(Freestep::items, [] {
    Titem::freeall();
    Tpro::freeall();
});

} // namespace fw
