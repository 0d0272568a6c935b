// The weapon actions besides the primary attack: the secondary attack key
// (weapon modes, the heavy stab, the wrench's placement, the blue portal,
// the satchel detonation), reloading and weapon selection.
//
// Messages, all reliable: 8 mode (client: byte mode; host to every joined
// player, the actor too: byte id, byte mode), 16 reload (client: byte kind;
// host to every joined player: byte id, byte kind), 9 selection (client:
// byte type, byte mode; host: byte id, byte type, byte mode, not back to a
// client that asked for it).
//
// A client's values are taken only where they make sense: a mode from the
// weapon's own mode set, a reload kind of 1 (start) or 100 (the portal
// gun's reset), a weapon the player carries. Everything else changes
// nothing. Hooks and kills can free the player: each function looks him up
// again after any call that can.
#include "rules/attack.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/binds.h"
#include "core/conlog.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hudqueue.h"
#include "game/itemmedia.h"
#include "game/items.h"
#include "game/player.h"
#include "net/hudlinks.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "rules/bomb.h"
#include "rules/build.h"
#include "rules/projattack.h"
#include "rules/weaponcommon.h"
#include "wire/messages.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/sound.h"

#include <vector>

namespace fw {

using namespace weapons;

namespace {


audio::Channel soundat(const audio::SoundPtr& s, const Tpl& p) {
    return playsoundat(s, pixelint(p.x), pixelint(p.y), 1.0f, 0);
}

// The centre texts of the local player's mode toggles.
void toggletext(int t, int mode) {
    if (t == it_usp || t == it_m4a1) {
        hudcenter(langline(mode == 0 ? 696 : 697), 255, 220, 0, -1, 0);
    } else if (t == it_glock || t == it_famas) {
        hudcenter(langline(mode == 0 ? 698 : 699), 255, 220, 0, -1, 0);
    } else if (t == it_laser && ownmode(t, mode)) {
        static constexpr int colours[4][3] = {{0, 255, 0}, {255, 50, 0}, {255, 255, 0}, {0, 150, 255}};
        const int* c = colours[mode];
        hudcenter(langline(700 + mode), c[0], c[1], c[2], -1, 0);
    }
}

void modesound(const Tpl& p, int t, int mode) {
    if (t == it_usp || t == it_m4a1)
        soundat(mode == 0 ? snd_silenceroff : snd_silenceron, p);
    else if (t == it_glock || t == it_famas || t == it_laser)
        soundat(snd_click, p);
    else if (scoped(t))
        soundat(snd_zoom, p);
}

// The wrench's key: starts the placement, or ends it and opens the build
// menu for the chosen tile.
void wrenchkey(Tpl& p) {
    if (buildpreview == 0) {
        buildpreview = 1;
        return;
    }
    buildpreview = 0;
    buildrot = p.rot;
    const int verdict = canbuild(p, buildx, buildy, 0);
    if (verdict == 1) {
        if (hudlinks.openmenu) hudlinks.openmenu(60);
    } else if (verdict == 0) {
        hudcenter(langline(694), 255, 0, 0, -1, 0); // 694 "You cannot build here!"
    } else if (verdict == -1) {
        hudcenter(langline(695), 255, 0, 0, -1, 0); // 695 "Somebody is standing in the way!"
    }
}

// Whether the weapon can be reloaded at all: it has a clip and spare rounds.
bool reloadable(int t) {
    return column(itemammo, t) > 0 && column(itemammoin, t) > 0;
}
// Whether a reload would load anything into the held clip.
bool clipwants(const Tpl& p) {
    const Titem& w = *p.weapon;
    return w.ammoin < column(itemammoin, w.typ) && (w.ammo > 0 || cfg::mp_infammo[1] == 1);
}

// The start of a reload: the timer, the clip-out sound, the zoom gone.
void startreload(Tpl& p, bool animate) {
    Titem& w = *p.weapon;
    p.reload = 1;
    arm(p.reloadtimer, column(itemreload, w.typ) * 5);
    if (animate) p.reloadani = 15;
    const audio::SoundPtr& out = itemreloadsound[itemindex(w.typ)];
    p.reloadchan = soundat(out ? out : snd_wclipout, p);
    if (scoped(w.typ)) w.mode = 0;
}

// The end of a reload: the clip-in sound and the rounds moved into the clip.
void finishreload(Tpl& p) {
    Titem& w = *p.weapon;
    p.reload = 0;
    p.reloadani = 15;
    const audio::SoundPtr& in = itemclipinsound[itemindex(w.typ)];
    p.reloadchan = soundat(in ? in : snd_wclipin, p);
    const int64_t clip = column(itemammoin, w.typ);
    if (cfg::mp_infammo[1] == 1) {
        w.ammoin = int(clip);
        return;
    }
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(clip - w.ammoin, w.ammo));
    w.ammo = int(w.ammo - n);
    w.ammoin = int(w.ammoin + n);
}

void cancelreload(Tpl& p) {
    p.reload = 0;
    audio::stop(p.reloadchan);
}

// Destroys the player's own portals. False when that freed the player.
bool closeportals(int id) {
    std::vector<int> portals;
    dolist.each([&](Tdo& o) {
        if ((o.typ == do_orangeportal || o.typ == do_blueportal) && o.player == id) portals.push_back(o.id);
    });
    for (int oid : portals)
        if (Tdo::get(oid) != nullptr) Tdo::kill(oid, 0);
    return Tpl::get(id) != nullptr;
}

int hostreload(int id, int kind, int origin) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || p->health <= 0 || p->team <= 0) return 0;
    // A client only ever asks to start, or to reset its portals; a finish
    // or a cancel is the host's own business.
    if (origin == 2 && kind != reload_start && kind != reload_portals) return 0;
    p->firebuffer = 0;
    const int t = heldtype(*p);
    if ((kind == reload_start || kind == reload_portals) && t == it_portalgun && column(itemammo, t) <= 0 &&
        column(itemammoin, t) <= 0 && p->reload == 0 && p->proc == 0) {
        kind = reload_portals;
        if (!closeportals(id)) return 0;
        p = Tpl::get(id);
    }
    if (kind == reload_start) {
        const bool remote = p != localplayer;
        const bool allowed = p->weapon != nullptr && reloadable(t) &&
                             (clipwants(*p) || (remote && p->weapon->ammo > 0)) && p->reload == 0 &&
                             p->proc == 0;
        if (allowed)
            startreload(*p, true);
        else if (remote)
            kind = reload_cancel;
        else
            return 0;
    } else if (kind == reload_finish) {
        if (p->reload == 1 && p->weapon != nullptr) {
            finishreload(*p);
        } else {
            p->reload = 0;
            kind = reload_cancel;
        }
    }
    if (kind >= 1 && kind <= 99) sendtojoined(wire::write(wire::reload{id, kind}), 1);
    callhook("reload", {id, kind});
    return 0;
}

int clientreload(int id, int kind, int origin) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return 0;
    const bool local = p == localplayer;
    if (origin == 1) {
        if (kind != reload_start || p->weapon == nullptr || p->reload != 0 || p->proc != 0) return 0;
        if (reloadable(p->weapon->typ) && clipwants(*p)) {
            sendtoserver(wire::write(wire::reloadask{1}), 1);
            startreload(*p, false);
        } else if (p->weapon->typ == it_portalgun) {
            sendtoserver(wire::write(wire::reloadask{100}), 1);
        }
        return 0;
    }
    if (kind == reload_start) {
        if (p->weapon != nullptr && (!local || p->reload == 0)) startreload(*p, true);
    } else if (kind == reload_finish) {
        if (p->reload == 1 && p->weapon != nullptr)
            finishreload(*p);
        else
            cancelreload(*p);
    } else if (kind == reload_cancel || kind == reload_portals) {
        cancelreload(*p);
    }
    return 0;
}

// The pacing of the local player's secondary key after a selection: none for
// the blades and the wrench, whose secondary use follows at once.
void selectpace(int id, bool host) {
    const Tpl* p = Tpl::get(id);
    if (p == nullptr || p != localplayer || p->weapon == nullptr) return;
    const int t = p->weapon->typ;
    const bool atonce =
        host ? (t == it_knife || t == it_machete || t == it_wrench || t == it_claw) : t == it_wrench;
    attack2timer.reset(atonce ? 0 : 1000);
}

void endprocess(Tpl& p) {
    p.reload = 0;
    if (p.proc != 0) stopproc(p);
}

} // namespace

int attack2(int id, int modevalue, int toggle) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || p->health <= 0 || p->team < 1 || p->team > 3 || p->weapon == nullptr) return 0;
    const bool local = p == localplayer;
    const bool host = hosting == 1;
    const int t = p->weapon->typ;

    if (local && toggle == 1) {
        const bool repeats = t == it_knife || t == it_claw || t == it_portalgun;
        if (heldattack2 == 2 && !repeats) return 0;
        if (!runout(attack2timer)) return 0;
        attack2timer.reset(500);
    }

    bool eligible = false;
    if (t == it_usp || t == it_glock || (t >= it_sg552 && t <= it_sg550) || t == it_famas || t == it_laser ||
        t == it_satchel) {
        eligible = true;
    } else if (t == it_knife || t == it_claw || t == it_portalgun) {
        eligible = runout(p->firetimer);
    } else if (t == it_wrench) {
        if (local && toggle == 1) wrenchkey(*p);
        return 0;
    }
    if (local && (p->reload != 0 || p->proc != 0)) eligible = false;
    if (!eligible) return 0;

    Titem& w = *p->weapon;
    bool changed = false;
    const int modes = modecount(t);
    if (toggle == 1) {
        if (modes > 1) {
            w.mode = ownmode(t, w.mode + 1) ? w.mode + 1 : 0;
            changed = true;
            modevalue = w.mode;
            if (local && scoped(t)) attack2timer.reset(500);
        }
    } else if (modes > 1) {
        // A mode from outside is one of the weapon's own or nothing at all.
        if (!ownmode(t, modevalue)) return 0;
        if (modevalue != w.mode) {
            w.mode = modevalue;
            changed = true;
        }
    }
    if (local && toggle == 1 && changed) toggletext(t, w.mode);
    if (changed) modesound(*p, t, w.mode);

    if ((t == it_knife || t == it_claw) && (!local || toggle == 1)) {
        p->knifeslash = 8;
        p->shoot(shot_melee, 0, itemdmg_z1[size_t(t)], -1, t == it_claw ? 2 : 0);
        if ((p = Tpl::get(id)) == nullptr) return 0;
        soundat(itemsound[size_t(t)], *p);
        arm(p->firetimer, 1200);
        Tp::Create(pt_knifeslash, p->x, p->y, -1)->rot = p->rot;
        if (local) attack2timer.reset(1200);
    }
    if (t == it_portalgun && local) {
        arm(p->firetimer, 500);
        portalfire(id, 2, mousex + viewx, mousey + viewy, 1);
        return 1;
    }
    if (t == it_satchel && local) {
        arm(p->firetimer, 200);
        removeplaced(id, it_satchel, 1);
        return 1;
    }

    if (host) {
        sendtojoined(wire::write(wire::attack2{id, modevalue}), 1);
        callhook("attack2", {id, modevalue});
    } else if (toggle == 1) {
        sendtoserver(wire::write(wire::attack2ask{modevalue}), 1);
    }
    return 0;
}

int reload(int id, int kind, int origin) {
    return hosting == 1 ? hostreload(id, kind, origin) : clientreload(id, kind, origin);
}

int selectweapon(int id, int type, int mode, int origin) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return 0;
    if (hosting != 1) {
        const bool held = p->setweapon(type, 1) == 1;
        endprocess(*p);
        if (held && p->weapon != nullptr) {
            Titem& w = *p->weapon;
            if (mode == wm_keep) {
                if (scoped(w.typ)) w.mode = 0;
            } else {
                w.mode = mode;
            }
            if (origin == 1) sendtoserver(wire::write(wire::selectweaponask{type, w.mode}), 1);
        }
        selectpace(id, false);
        return 0;
    }

    p->firebuffer = 0;
    if (origin == 2 && (p->health <= 0 || p->team <= 0)) return 0;
    if (p->setweapon(type, 0) == 1 && p->weapon != nullptr) {
        endprocess(*p);
        if ((p = Tpl::get(id)) == nullptr || p->weapon == nullptr) return 0;
        Titem& w = *p->weapon;
        if (mode == wm_keep) {
            if (scoped(w.typ)) w.mode = 0;
        } else if (origin != 2 || ownmode(w.typ, mode)) {
            w.mode = mode;
        }
        const int sent = w.mode;
        const std::string message = wire::write(wire::selectweapon{id, type, sent});
        if (origin == 2)
            sendtoothers(id, message, 1);
        else
            sendtojoined(message, 1);
        callhook("select", {id, type, sent});
    } else {
        const size_t gm = gamemodeindex();
        p->setweapon(p->team == 1 ? gmmelee1[gm] : gmmelee2[gm], 1);
        if (origin == 2)
            conmsg(color_red + "Error: player " + p->name + " (#" + itos(id) +
                   ") tries to select weapon which he does not own (wpn id " + itos(type) + ")");
        endprocess(*p);
    }
    selectpace(id, true);
    return 0;
}

} // namespace fw
