// Buying: one purchase of one item type, decided by the host and replayed by
// every client, and the local player's bookkeeping of what he bought.
//
// A client asks with message 23 (byte type, byte replay flag). The host
// checks the request in a fixed order, applies it and answers with message
// 23 (byte player, byte type bought or refusal code 242..255, short the
// buyer's money, byte replay flag): a purchase goes to every joined player,
// a refusal to the buyer alone, and a type the table does not know goes
// nowhere. Codes below 100 are item types; a client ignores 100..199, which
// no host sends.
//
// Types and money come from clients, servers and scripts: the item table is
// read only through itemindex, money is worked out wide and kept within
// 0..16000, and the hook and the drop before a new weapon may remove the
// buyer, who is looked up again after each.
//
// The local player's replays (rebuy and autobuy) send one purchase at a
// time: a state goes 1 (ready) -> 2 (waiting for the answer) -> 1, and the
// game frame takes nothing from its queue while a state is 2. Refusals that
// no later purchase of the list can pass stop both replays.
#include "rules/buy.h"

#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hudqueue.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/hudlinks.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "rules/bomb.h"
#include "rules/damage.h"
#include "rules/grounditems.h"
#include "rules/round.h"
#include "wire/messages.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/sound.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace fw {

std::vector<std::string> autobuyqueue;
int autobuyactive;
int autobuyrunning;
std::vector<int> rebuylist;
int rebuy;
std::array<int, 10> buylist;
int autobuyslot1, autobuyslot2;

namespace {

// The refusal codes.
constexpr int notinzone = 255;
constexpr int buytimeover = 254;
constexpr int notinmenu = 252;
constexpr int owned = 251;
constexpr int forbidden = 250;
constexpr int cannotbuy = 249;
constexpr int noammoneeded = 248;
constexpr int noroom = 246;
constexpr int nobombspots = 245;
constexpr int unbuyable = 244;
constexpr int rebuylimit = 243;
constexpr int hookrefused = 242;
// What the host answers nothing to: a type the table does not know.
constexpr int invalid = -1;

bool grenade(int type) {
    return type == it_he || type == it_flashbang || type == it_smokegrenade || type == it_flare ||
           type == it_satchel;
}

bool anyof(int type, std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The price of a purchase: Kevlar tops the armour up and costs only what is
// missing.
int64_t priceof(const Tpl& p, int type) {
    if (type == it_kevlar) return (65 - int64_t(p.armor)) * 10;
    if (type == it_kevlarhelm) return (100 - int64_t(p.armor)) * 10;
    return itemprice[itemindex(type)];
}

// Whether a replay of either kind runs.
bool replaying() {
    return autobuyactive != 0 || rebuy != 0;
}

// The local filter of a replayed purchase: false when it is skipped without
// asking; otherwise the replay that made it waits for the answer.
bool replaywanted(const Tpl& p, int type) {
    if (!replaying() || !itemknown(type)) return true;
    const int slot = slotoftype(type);
    if ((slot == 1 || slot == 2) && Titem::counttypeatplayer(p.id, type) > 0) {
        (slot == 1 ? autobuyslot1 : autobuyslot2) = 1;
        return false;
    }
    if (itemprice[itemindex(type)] > p.money) return false;
    if (autobuyactive != 0 && ((slot == 1 && autobuyslot1 == 1) || (slot == 2 && autobuyslot2 == 1)))
        return false;
    if ((type == it_kevlar && p.armor > 65) || (type == it_kevlarhelm && p.armor > 100)) return false;
    if (autobuyactive != 0 && (autobuyrunning == 1 || rebuy == 0))
        autobuyactive = 2;
    else
        rebuy = 2;
    return true;
}

// The language text a refusal shows its buyer; 0 for none.
int buyrefusaltext(int code) {
    switch (code) {
    case notinzone:
        return 560;
    case buytimeover:
        return 561;
    case 253:
        return 562;
    case notinmenu:
        return 563;
    case owned:
        return 564;
    case forbidden:
        return 565;
    case cannotbuy:
        return 566;
    case noammoneeded:
        return 567;
    case noroom:
        return 569;
    case nobombspots:
        return 570;
    case unbuyable:
        return 571;
    case rebuylimit:
        return 572;
    default:
        return 0;
    }
}

// The local player's record of an answer: this round's purchases, the
// refusal shown, and the replay going on, waiting no longer, or stopped.
void bookkeeping(int code, int replay) {
    const bool bought = code < 100 && itemknown(code);
    if (bought) {
        const auto have = std::count(buylist.begin(), buylist.end(), code);
        if (have == 0 || (code == 52 && have < 2)) {
            const auto free = std::find(buylist.begin(), buylist.end(), 0);
            if (free != buylist.end()) *free = code;
        }
    }
    if (replay == 0) {
        if (hudlinks.closemenu) hudlinks.closemenu();
        if (const int text = code >= 200 ? buyrefusaltext(code) : 0)
            hudcenter(langline(text), 255, 0, 0, -1, 0);
        return;
    }
    if (!replaying()) return;
    if (autobuyactive == 2) autobuyactive = 1;
    if (rebuy == 2) rebuy = 1;
    if (bought && autobuyactive != 0) {
        if (slotoftype(code) == 1) autobuyslot1 = 1;
        if (slotoftype(code) == 2) autobuyslot2 = 1;
    }
    if (anyof(code, {notinzone, buytimeover, forbidden, cannotbuy})) autobuyactive = rebuy = 0;
}

// Whole seconds since the phase timer was reset, across the clock's wrap.
int64_t phaseseconds() {
    const auto ms = int64_t(int32_t(uint32_t(clockms) - uint32_t(phasetimer.time)));
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// Whether the team's buy menu offers the type: the built-in menus, or the
// server's own list of groups ("1,2,3|51").
bool inmenu(int team, int type) {
    const std::string& menu = cfg::mp_buymenu[1];
    if (menu.size() < 3) {
        if (team == 1 && anyof(type, {21, 32, 33, 39, 41, 56})) return false;
        if (team >= 2 && anyof(type, {23, 30, 31, 38})) return false;
        return (type >= it_usp && type <= it_fiveseven) || type == it_m3 || type == it_xm1014 ||
               (type >= it_mp5 && type <= it_ump45) || (type >= it_ak47 && type <= it_shield) ||
               (type >= it_he && type <= it_flare) || (type >= it_defusekit && type <= it_nightvision) ||
               type == it_primaryammo || type == it_secondaryammo;
    }
    for (const std::string& group : split(menu, "|"))
        for (const std::string& entry : split(group, ","))
            if (!trim(entry).empty() && toint(entry) == type) return true;
    return false;
}

// Whether the server forbids the item by name: "Night Vision" also matches
// "night_vision" and " NightVision ".
bool namedunbuyable(int type) {
    const std::string name = replace(lower(itemname[itemindex(type)]), " ", "");
    for (const std::string& entry : split(cfg::mp_unbuyable, ",")) {
        const std::string plain = trim(replace(replace(lower(entry), " ", ""), "_", ""));
        if (!plain.empty() && plain == name) return true;
    }
    return false;
}

// How often the grenade was bought since the round start.
int64_t grenadesbought(const Tpl& p, int type) {
    const std::vector<std::string> names = split(p.grenrebuy, ",");
    return std::count(names.begin(), names.end(), itemname[itemindex(type)]);
}

// The refusal of the checks after the zone's (0 none), in their order.
int rulerefusal(const Tpl& p, int type) {
    if (cfg::sv_gamemode[1] == gm_zombies && p.team == 1) return cannotbuy;
    if (nobuying == 1) return forbidden;
    if (gmrounds[gamemodeindex()] == 1 && phaseseconds() > truncint(double(cfg::mp_buytime[1]) * 60.0))
        return buytimeover;
    if (!inmenu(p.team, type)) return notinmenu;
    if (!itemknown(type)) return invalid;
    const auto t = itemindex(type);
    if (p.money < itemprice[t] &&
        !((type == it_kevlar || type == it_kevlarhelm) && int64_t(p.money) >= priceof(p, type)))
        return 253;
    if (lower(trim(cfg::mp_unbuyable)) == "all") return forbidden;
    if (namedunbuyable(type)) return unbuyable;
    const int slot = slotoftype(type);
    const int have = Titem::counttypeatplayer(p.id, type);
    if (slot == 4 || slot == 6) {
        if (have > 0 && Titem::counttypeammoinatplayer(p.id, type) >= itemammoin[t]) return noroom;
    } else if (have > 0) {
        return owned;
    }
    if ((type == it_kevlar && p.armor >= 65) || (type == it_kevlarhelm && p.armor >= 100) ||
        (type == it_nightvision && p.nv != 0) || (type == it_gasmask && p.gasmask != 0) ||
        (type == it_defusekit && p.defuse != 0))
        return owned;
    if (type == it_defusekit && mission_bombspots == 0) return nobombspots;
    if ((type == it_primaryammo || type == it_secondaryammo) &&
        Titem::refillammo(p.id, type == it_primaryammo ? 1 : 2, 1) == 0)
        return noammoneeded;
    if (grenade(type) && cfg::mp_grenaderebuy == 0 && grenadesbought(p, type) >= itemammoin[t]) return rebuylimit;
    return 0;
}

// The type of the weapon the player carries in that slot, 0 for none.
int carriedinslot(int id, int slot) {
    int found = 0;
    itemlist.each([&](Titem& it) {
        if (it.id != 0 || it.player != id || slotoftype(it.typ) != slot) return true;
        found = it.typ;
        return false;
    });
    return found;
}

void pay(Tpl& p, int64_t price) {
    p.money = clampmoney(int64_t(p.money) - std::max<int64_t>(price, 0));
}

void sound(const Tpl& p, const audio::SoundPtr& s) {
    playsoundat(s, pixelint(p.x), pixelint(p.y), 1.0f, 0);
}

// The new item in hand, ready: no plant, defuse or reload goes on.
void holdbought(int id, int type) {
    if (Tpl* p = Tpl::get(id)) p->setweapon(type, 1);
    if (Tpl* p = Tpl::get(id)) stopproc(*p);
    if (Tpl* p = Tpl::get(id)) {
        p->reload = 0;
        if (p->weapon != nullptr) p->weapon->mode = 0;
    }
}

// Gives the player the bought type; the host also takes its price.
void applypurchase(int id, int type, bool paying) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return;
    const int64_t price = paying ? priceof(*p, type) : 0;
    if (type == it_primaryammo || type == it_secondaryammo) {
        Titem::refillammo(id, type == it_primaryammo ? 1 : 2, 0);
        pay(*p, price);
        sound(*p, snd_ammo);
    } else if (type == it_kevlar || type == it_kevlarhelm) {
        pay(*p, price);
        p->armor = type == it_kevlar ? 65 : 100;
        sound(*p, snd_kevlar);
    } else if (grenade(type)) {
        Titem* have = nullptr;
        itemlist.each([&](Titem& it) {
            if (it.id != 0 || it.player != id || it.typ != type) return true;
            have = &it;
            return false;
        });
        if (have != nullptr)
            have->ammoin = int(std::min<int64_t>(int64_t(have->ammoin) + 1, INT32_MAX));
        else
            Titem::give(id, type, 0, 1);
        pay(*p, price);
        sound(*p, snd_pickup);
        if (cfg::mp_grenaderebuy == 0) p->grenrebuy += itemname[itemindex(type)] + ",";
        holdbought(id, type);
    } else if (type == it_defusekit || type == it_nightvision || type == it_gasmask) {
        (type == it_defusekit ? p->defuse : type == it_nightvision ? p->nv : p->gasmask) = 1;
        pay(*p, price);
        sound(*p, snd_pickup);
    } else if (slotoftype(type) > 0) {
        Titem::give(id, type, -1, -1);
        pay(*p, price);
        sound(*p, snd_pickup);
        holdbought(id, type);
    } else if (!paying) {
        Titem::give(id, type, -1, -1);
    }
}

std::string buymessage(int id, int code, int money, int replay) {
    return wire::write(wire::buy{id, code, clampmoney(money), replay != 0 ? 1 : 0});
}

int buyhost(int id, int type, int replay) {
    int r = callhook("buy", {id, type}) == 1 ? hookrefused : 0;
    // The hook may have removed or killed the buyer.
    Tpl* p = Tpl::get(id);
    if (p == nullptr || p->health <= 0 || p->team == 0) return 0;

    const int tx = pixeltile(p->x), ty = pixeltile(p->y);
    int zone = 0;
    if (p->team == 1 || p->team == 2)
        zone = Te::inzone(tx, ty, p->team == 1 ? ent_info_t : ent_info_ct) == 1 ? 0 : notinzone;
    else if (p->team == 3)
        zone = cannotbuy;
    else
        r = invalid;
    if (r == 0) r = rulerefusal(*p, type);
    if (r == 0 && (slotoftype(type) == 1 || slotoftype(type) == 2) && zone == 0) {
        // The old weapon of the slot goes to the ground before the new one
        // comes; its drop runs hooks that may remove the buyer.
        if (const int old = carriedinslot(id, slotoftype(type))) {
            drop(id, old, 0, 0, 0, 0, 0, 0, 0, 1);
            p = Tpl::get(id);
            if (p == nullptr || p->health <= 0) return 0;
        }
    }
    if (zone != 0) r = zone;
    if (r == invalid) return 0;

    const int before = p->money;
    if (r == 0) {
        applypurchase(id, type, true);
        p = Tpl::get(id);
        if (p == nullptr) return 0;
        if (id == localid() && p->money != before) hudmoney(p->money - before, 100);
        sendtojoined(buymessage(id, type, p->money, replay), 1);
    } else {
        sendtoplayer(id, buymessage(id, r, p->money, replay), 1);
    }
    if (id == localid()) bookkeeping(r == 0 ? type : r, replay);
    return r == 0 ? 1 : 0;
}

// A client applies the server's answer to its copy of the buyer.
void buyanswer(const Tpl& buyer, int code, int money, int replay) {
    const int id = buyer.id;
    if (code >= 100 && code < 200) return;
    if (code < 200 && !itemknown(code)) return;
    if (code < 200) {
        const int before = buyer.money;
        applypurchase(id, code, false);
        Tpl* p = Tpl::get(id);
        if (p == nullptr) return;
        p->money = clampmoney(money);
        if (id == localid() && p->money != before) hudmoney(p->money - before, 100);
    }
    if (id == localid() && localplayer != nullptr) bookkeeping(code, replay);
}

} // namespace

int buy(int id, int type, int money, int send, int replay) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || p->health <= 0 || p->team == 0) return 0;
    // Only the local player's own purchases belong to his replays.
    const bool mine = id == localid();
    if (mine && autobuyrunning == 1) replay = 1;
    if (mine && replay == 1 && (hosting == 1 || send == 1) && !replaywanted(*p, type)) return 0;
    if (hosting == 1) return buyhost(id, type, replay);
    if (send == 1) {
        if (!itemknown(type)) return 0;
        sendtoserver(wire::write(wire::buyask{type, replay != 0 ? 1 : 0}), 1);
        return 0;
    }
    buyanswer(*p, type, money, replay);
    return 0;
}

void savebuylist() {
    if (std::none_of(buylist.begin(), buylist.end(), [](int t) { return t > 0; })) return;
    rebuylist.assign(buylist.begin(), buylist.end());
    buylist.fill(0);
}

void resetbuy() {
    clearvalues(autobuyqueue, autobuyactive, autobuyrunning, rebuylist, rebuy, buylist, autobuyslot1,
                autobuyslot2);
}
const resetat registeredbuy(resetstage::records, resetbuy);

// The replays belong to the round they were bought in.
[[maybe_unused]] const bool freesbuying = onfreemap(Freestep::buying, [] {
    autobuyactive = 0;
    rebuy = 0;
});

} // namespace fw
