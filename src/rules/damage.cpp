// One hit on a player, on both sides.
//
// The host works the damage out through the armour rules, lets the hook
// "hit" veto it, applies it and tells everybody (message 17: victim, source,
// health, armour, one byte each), or ends the life at 0. A client applies
// the host's values. Damage comes from shots, scripts, commands and peers,
// so every sum is worked out in 64 bits and clamped before it becomes a
// health or armour value; the hook can free any player, so the victim is
// held by its record and looked up again after it.
#include "rules/damage.h"

#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/hooks.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/hudlinks.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/freeline.h"
#include "world/sound.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace fw {

int enemyteams(int a, int b) {
    const int sa = sideof(a), sb = sideof(b);
    return sa != 0 && sb != 0 && sa != sb ? 1 : 0;
}

namespace {

int clampint(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// What the special armours (Light Armor to Stealth Suit) let through of a
// hit.
double specialarmourshare(int armour) {
    switch (armour) {
    case armour_light:
        return 0.75;
    case armour_normal:
        return 0.5;
    case armour_heavy:
        return 0.25;
    case armour_medic:
        return 0.5;
    case armour_super:
        return 0.05;
    default:
        return 1.0;
    }
}

// The item type a player holds, 0 for none or no player.
int heldtype(int id) {
    const Tpl* p = Tpl::get(id);
    return p != nullptr && p->weapon != nullptr ? p->weapon->typ : 0;
}

bool grenadetype(int weapon) {
    return weapon >= 0 && weapon < itemtypecount && itemslot[itemindex(weapon)] == 4;
}

void hitsound(const Tpl& v) {
    playsoundat(snd_hit[sys::rand(0, 2)], pixelint(v.x), pixelint(v.y), 1.0f, 0);
}

// The local player's damage indicator shows where the hit came from.
void showdamagedirection(int source, int weapon) {
    if (hudlinks.damagedirection) hudlinks.damagedirection(source, weapon);
}

} // namespace

int clienthit(int victim, int source, int newhealth, int newarmour) {
    Tpl* v = Tpl::get(victim);
    if (v == nullptr) return 0;
    const bool hurt = v->health > newhealth || v->armor > newarmour;
    v->health = newhealth;
    v->armor = newarmour;
    if (hurt) hitsound(*v);
    if (localplayer == v) showdamagedirection(source, -1);
    return 0;
}

int hosthit(int victim, int source, int damage, int weapon, int ignorearmour) {
    if (hosting != 1) return 0;
    Tpl* found = Tpl::get(victim);
    // The dead take no more hits, and their hits run no scripts.
    if (found == nullptr || found->health <= 0) return 0;
    const auto v = playerlist.share(found);
    const int64_t h = v->health, a = v->armor;
    int64_t d = damage;
    if (cfg::sv_gamemode[1] == gm_zombies && v->team == 1) {
        d = truncint(double(damage) * double(cfg::mp_zombiedmg));
        if (damage > 0 && d < 1) d = 1;
    }
    int64_t nh = h, na = a;
    if (a <= 0 || ignorearmour == 1 || d < 0) {
        nh = h - d;
    } else if (a > 200) {
        int64_t scaled = truncint(double(d) * specialarmourshare(int(a)));
        if (damage > 0 && scaled < 1) scaled = 1;
        nh = h - scaled;
    } else {
        const int64_t absorbed = std::min(d, a);
        na = std::max<int64_t>(0, a - absorbed);
        nh = truncint(double(h) - double(absorbed) * (1.0 - double(cfg::mp_kevlar)));
        if (d > absorbed) nh -= d - absorbed;
    }
    nh = std::clamp<int64_t>(nh, 0, std::max(0, v->maxhealth));

    const int w = weapon == -1 ? heldtype(source) : weapon;
    const int lost = clampint(h - nh), armourlost = clampint(a - na);
    const int veto = nh > 0 ? callhook("hit", {victim, source, w, lost, armourlost, damage})
                            : callhook("hit", {victim, source, w, lost, armourlost});
    if (veto == 1 || !playerlist.live(v.get()) || v->health <= 0) return 0;

    v->health = int(nh);
    v->armor = int(na);
    if (nh == 0) {
        endlife(victim, source, w);
    } else {
        const int s = grenadetype(weapon) || source < 0 || source > 255 ? 0 : source;
        sendtojoined(wire::write(wire::damage{victim, s, v->health, v->armor}), 0);
    }
    if (d > 0 && playerlist.live(v.get())) hitsound(*v);
    if (localplayer == v.get()) showdamagedirection(source, weapon);
    return 0;
}

} // namespace fw
