// The primary attack: the attack key's dispatch by the held weapon, the
// instant-hit shot of firearms, the laser and the flamethrower, and melee.
//
// The host decides: it paces each player's attacks with his fire timer,
// keeps at most five shots that a client sent too early (the player's frame
// fires them once the timer allows), fires through the shot trace, which
// applies the damage, tells every other joined player (message 7: byte
// attacker id, unreliable) and runs the hook "attack". A client plays its
// own attack at once, without damage, and asks the server (message 7 with no
// fields); it replays another player's attack from the server's message with
// the effects only, trusting neither the remote player's timer nor his clip.
//
// A shot, a hook or a kill can free the attacker: every function holds the
// record while it runs and asks whether it is still listed after each call
// that can free it; a burst stops once the weapon is no longer the one it
// began with.
#include "rules/attack.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "core/hooks.h"
#include "core/media.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/player.h"
#include "net/hudlinks.h"
#include "net/sendto.h"
#include "platform/sys.h"
#include "rules/bomb.h"
#include "rules/build.h"
#include "rules/projattack.h"
#include "rules/round.h"
#include "rules/weaponcommon.h"
#include "wire/messages.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/sound.h"

#include <cmath>
#include <numbers>

namespace fw {

Ttimer attack2timer;

using namespace weapons;

namespace {

void soundat(const audio::SoundPtr& s, const Tpl& p, int extra) {
    playsoundat(s, pixelint(p.x), pixelint(p.y), 1.0f, extra);
}

// The dry fire of an empty clip: the click, and a second's wait.
void dryfire(Tpl& p) {
    if (p.reload != 0) return;
    soundat(snd_wempty, p, 0);
    arm(p.firetimer, 1000);
}

// Reloads the local player's emptied clip at once when there is anything to
// load.
void autoreload(int id) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || p != localplayer || p->weapon == nullptr || p->weapon->ammoin != 0) return;
    if (p->weapon->ammo > 0 || cfg::mp_infammo[1] == 1) reload(id, 1, 1);
}

// One burst, shotgun blast or single shot of the held weapon `w`, taking its
// rounds. The host's burst is tighter and harder than the picture a client
// draws of it. False when the shooter left or the weapon changed on the way.
bool firerounds(Tpl& p, Titem* w, int kind) {
    const int t = w->typ;
    const bool host = hosting == 1;
    const bool remote = !host && &p != localplayer;
    const auto still = [&] { return playerlist.live(&p) && p.weapon == w; };
    const auto fire = [&](int offset, int damage) {
        p.shoot(kind, offset, damage, -1, 0);
        return still();
    };
    const auto round = [&] {
        p.decammo();
        return true;
    };
    switch (t) {
    case it_glock:
    case it_famas:
        if (w->mode == wm_first) {
            const double share = host ? 0.65 : 0.7;
            const int damage = truncint(double(column(itemdmg, t)) * share);
            const int spread = host ? 4 : 5;
            if (!fire(host ? 0 : sys::rand(-10, 10), damage) || !round()) return false;
            for (int side : {10, -10}) {
                if (p.getammo() <= 0 && !remote) break;
                if (!fire(side + sys::rand(-spread, spread), damage) || !round()) return false;
            }
            return true;
        }
        break;
    case it_m3:
    case it_xm1014:
        for (int offset : {0, -5, 5, -9, 9})
            if (!fire(offset, -1)) return false;
        return round();
    case it_sg552:
    case it_aug:
        return fire(0, w->mode == wm_first ? itemdmg_z1[size_t(t)] : -1) && round();
    case it_scout:
    case it_awp:
    case it_g3sg1:
    case it_sg550:
        return fire(0, w->mode == wm_first    ? itemdmg_z1[size_t(t)]
                       : w->mode == wm_second ? itemdmg_z2[size_t(t)]
                                              : -1) &&
               round();
    default:
        break;
    }
    return fire(0, -1) && round();
}

// What a shot sounds like: silenced weapons carry less far on the host.
void shotsound(const Tpl& p, int t, int weaponmode) {
    const bool host = hosting == 1;
    if (t == it_usp && weaponmode != 0)
        soundat(snd_uspsilenced, p, host ? 700 : 0);
    else if (t == it_m4a1 && weaponmode != 0)
        soundat(snd_m4a1silenced, p, host ? 600 : 0);
    else
        soundat(itemsound[itemindex(t)], p, 0);
}

} // namespace

namespace {

// An attack by the attack key with the held weapon. It may free the player:
// `p` is then null, or the record the id names now.
using attackfn = void (*)(Tpl*& p, int id, int origin);

void attackshot(Tpl*& p, int, int origin) {
    shoot(*p, origin, shot_gun);
}

void attacklaser(Tpl*& p, int, int origin) {
    shoot(*p, origin, shot_laser);
}

void attackflame(Tpl*& p, int, int origin) {
    shoot(*p, origin, shot_flame);
}

void attackmelee(Tpl*& p, int id, int origin) {
    melee(*p, origin, shot_melee);
    p = Tpl::get(id);
    if (p != nullptr && p == localplayer && heldtype(*p) == it_wrench) buildpreview = 0;
}

// Only the side that pressed the key builds: a replayed attack is none of
// this machine's business.
void attackmine(Tpl*& p, int id, int origin) {
    if (origin != 1 || p->reload != 0 || !runout(p->firetimer)) return;
    const int t = p->weapon->typ;
    build(id, p->team, t == it_mine ? do_mine : do_lasermine, p->tilex, p->tiley, 0, 0, 0, 0, 1);
    if ((p = Tpl::get(id)) != nullptr) arm(p->firetimer, 400);
}

void attackthrow(Tpl*& p, int, int origin) {
    projattack(*p, origin);
}

void attackbomb(Tpl*& p, int, int origin) {
    bombplant(*p, 1, origin, 0, 0, 0, 0);
}

void attackportal(Tpl*& p, int id, int) {
    if (p != localplayer || !runout(p->firetimer)) return;
    portalfire(id, 1, mousex + viewx, mousey + viewy, 1);
    if ((p = Tpl::get(id)) != nullptr) arm(p->firetimer, 500);
}

// The weapons with an attack of their own, by item type.
constexpr std::array<attackfn, itemtypecount> ownattacktable() {
    std::array<attackfn, itemtypecount> table{};
    table[it_mine] = attackmine;
    table[it_lasermine] = attackmine;
    table[it_laser] = attacklaser;
    table[it_flamethrower] = attackflame;
    table[it_rpglauncher] = attackthrow;
    table[it_rocketlauncher] = attackthrow;
    table[it_grenadelauncher] = attackthrow;
    table[it_bomb] = attackbomb;
    table[it_portalgun] = attackportal;
    return table;
}

constexpr std::array<attackfn, itemtypecount> ownattacks = ownattacktable();

// Firearms shoot and melee weapons swing whatever their number; a weapon
// with an attack of its own comes next; the rest attack by their slot
// (grenades are thrown, a satchel charge is placed while any is left).
attackfn attackof(const Titem& w) {
    const int t = w.typ;
    if (t < 41 || (t >= 90 && t <= 100)) return attackshot;
    const int slot = itemslot[itemindex(t)];
    if (slot == 3) return attackmelee;
    if (const attackfn own = ownattacks[itemindex(t)]) return own;
    if (slot == 4 || (slot == 6 && w.ammoin > 0)) return attackthrow;
    return nullptr;
}

} // namespace

int attackkey(int id, int origin) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return 0;

    // With the slot selection open the key picks the weapon instead.
    if (origin == 1 && p == localplayer && hudlinks.slotpick && hudlinks.slotpick(id) == 1) return 0;

    if (roundlive <= 0 || p->weapon == nullptr || p->health <= 0 || p->team < 1 || p->team > 3) return 0;
    p->net_idletimer = 0;
    if (p->weapon->typ != it_bomb && p->proc != 0) {
        stopproc(*p);
        if ((p = Tpl::get(id)) == nullptr || p->weapon == nullptr) return 0;
    }
    if (p->weapon->typ == 0) return 0;
    if (const attackfn attack = attackof(*p->weapon)) attack(p, id, origin);
    return 0;
}

int shoot(Tpl& player, int origin, int mode) {
    const auto keep = playerlist.share(&player);
    Tpl& p = player;
    if (!playerlist.live(&p) || p.weapon == nullptr) return 0;
    const bool host = hosting == 1;
    const bool local = &p == localplayer;
    const int id = p.id;

    if (host) {
        if (!runout(p.firetimer)) {
            p.firebuffer = std::min(5, p.firebuffer + 1);
            return 0;
        }
        if (p.getammo() <= 0) {
            dryfire(p);
            return 0;
        }
    } else {
        if (local && !runout(p.firetimer)) return 0;
        if (local && p.getammo() <= 0) {
            dryfire(p);
            return 0;
        }
    }

    p.reload = 0;
    Titem* w = p.weapon;
    const int t = w->typ;
    shotsound(p, t, w->mode);
    const int recoil = itemrecoil[itemindex(t)];
    if (recoil > 0) p.recoil = float(recoil) + float(sys::rnd(0, 1));
    if (!firerounds(p, w, mode) && !playerlist.live(&p)) return 0;
    if (p.weapon == w) arm(p.firetimer, column(itemrate, t) * 40);

    if (host) {
        sendtoothers(id, wire::write(wire::fire{id}), 0);
        callhook("attack", {id});
    } else if (origin == 1) {
        sendtoserver(wire::write(wire::fireask{}), 0);
    }
    autoreload(id);
    return 0;
}

int melee(Tpl& player, int origin, int mode) {
    const auto keep = playerlist.share(&player);
    Tpl& p = player;
    if (!playerlist.live(&p)) return 0;
    p.reload = 0;
    const bool host = hosting == 1;
    if (p.weapon == nullptr) return 0;
    if (!runout(p.firetimer) && (host || &p == localplayer)) return 0;
    const int id = p.id;
    const int t = p.weapon->typ;
    arm(p.firetimer, column(itemrate, t) * 40);

    soundat(itemsound[itemindex(t)], p, 0);
    if (t != it_chainsaw) {
        p.knifeslash = 8;
        p.shoot(mode, 0, -1, t, 0);
        if (!playerlist.live(&p)) return 0;
        Tp::Create(pt_knifeslash, p.x, p.y, -1)->rot = p.rot;
    } else {
        p.shoot(mode, 0, -1, it_chainsaw, 0);
        if (!playerlist.live(&p)) return 0;
        const double r = std::isfinite(p.rot) ? double(p.rot) * std::numbers::pi / 180.0 : 0.0;
        const int jx = sys::rand(-2, 2), jy = sys::rand(-2, 2);
        Tp* spark = Tp::Create(pt_smoke, p.x + float(std::sin(r) * 10) + float(jx), p.y - float(std::cos(r) * 10) + float(jy),
                               -1);
        spark->a = float(sys::rnd(0.3, 0.6));
        spark->sx = float(sys::rnd(0.4, 0.9));
        spark->fx = float(sys::rnd(-0.2, 0.2));
        spark->fy = float(sys::rnd(-0.2, 0.2));
        spark->rots = float(sys::rnd(-0.5, 0.5));
    }

    if (host) {
        sendtoothers(id, wire::write(wire::fire{id}), 0);
        callhook("attack", {id});
    } else if (origin == 1) {
        sendtoserver(wire::write(wire::fireask{}), 0);
    }
    return 0;
}

void resetattack() {
    clearvalues(attack2timer);
}
const resetat registeredattack(resetstage::records, resetattack);

} // namespace fw
