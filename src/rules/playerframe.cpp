// The players' per-frame counters and the host's rules of a player's frame,
// run for each player before he is drawn: his frame and second counters,
// the host's per-second rules (pending renames, regeneration, buffered
// shots, idle handling), the host's zombie respawn and seconds played in the
// statistics, the position history, and the ends of swings, reloads and
// timed actions.
//
// Any rule called here may free the player (an idle kick, a kill); the
// player list is a record list, and after such a call the frame goes on only
// while he is still listed.
#include "rules/playerframe.h"

#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/netsend.h"
#include "game/player.h"
#include "rules/actions.h"
#include "rules/attack.h"
#include "rules/bomb.h"
#include "rules/chat.h"
#include "rules/damage.h"
#include "rules/playervalues.h"
#include "rules/projattack.h"
#include "rules/spawn.h"
#include "rules/team.h"
#include "wire/notices.h"
#include "world/freeline.h"

#include <algorithm>
#include <cstdint>

namespace fw {

namespace {

bool stilllisted(const Tpl& p) {
    return Tpl::get(p.id) == &p;
}

bool timerpassed(const std::shared_ptr<Ttimer>& t, int32_t ms) {
    return !t || clocksub(clockms, t->time) > ms;
}

// The held item's rounds in the clip: 1 for a weapon without limit, 0 when
// nothing is held.
int clipammo(const Tpl& p) {
    if (p.weapon == nullptr) return 0;
    const int typ = p.weapon->typ;
    if (typ >= 0 && typ < itemtypecount && itemammo[size_t(typ)] == -1) return 1;
    return p.weapon->ammoin;
}

void tickdown(int& v) {
    if (v > 0) --v;
}

// Fires one of the shots that arrived before the fire timer allowed them.
void bufferedshot(Tpl& p) {
    if (p.firebuffer <= 0 || p.net_mode != 1) return;
    if (p.reload != 0 || p.proc != 0 || p.weapon == nullptr) {
        p.firebuffer = 0;
        return;
    }
    if (clipammo(p) <= 0) {
        p.firebuffer = 0;
        return;
    }
    if (p.firetimer && clocksub(clockms, p.firetimer->time) < 0) return; // not yet: it keeps
    if (cfg::debug == 1)
        conmsg("performing buffered shot for " + itos(p.id) + " (buffered: " + itos(p.firebuffer) + ")");
    --p.firebuffer;
    attackkey(p.id, 1);
}

// A joined remote player idle too long gets the configured action.
void idleaction(Tpl& p) {
    ++p.net_idletimer;
    if (cfg::mp_idlekick[1] == 0 || p.net_idletimer <= cfg::mp_idletime) return;
    p.net_idletimer = 0;
    if (&p == localplayer || !p.con || p.net_mode != 1) return;
    const int action = cfg::mp_idleaction;
    if (action < 0 || action > 4) return;
    chatmsg(0, 1, langline(801 + action, {p.name}), 1, 0);
    switch (action) {
    case 0:
        makeleave(p.id, wire::leave_idle, 1, "");
        break;
    case 1:
        changeteam(p.id, 0, 5, 1, 1, 0);
        break;
    case 2:
        hosthit(p.id, 0, 10, -1, 0);
        break;
    case 3:
        hostkill(p.id, 0, 0);
        break;
    default:
        break;
    }
}

// The host's rules of a second for a living player.
void hostsecond(Tpl& p) {
    if (!p.namechangeto.empty()) {
        const std::string name = p.namechangeto;
        p.namechangeto.clear();
        p.namechanges = 0;
        setname(p.id, name, 1, 1);
        if (!stilllisted(p)) return;
    }
    if (p.team > 0) {
        if (p.armor == armour_medic && p.health < p.maxhealth) setplayer(p.id, pv_health, p.health + 10);
        if (cfg::sv_gamemode[1] == gm_zombies && p.team == 1 && cfg::mp_zombierecover > 0 && p.health < p.maxhealth)
            setplayer(p.id, pv_health, p.health + cfg::mp_zombierecover);
    }
    bufferedshot(p);
    if (!stilllisted(p)) return;
    idleaction(p);
}

} // namespace

bool playerframe(Tpl& p) {
    if (p.recoil > 0) p.recoil = std::max(0.0f, p.recoil - 0.5f);
    tickdown(p.fx_snow);
    tickdown(p.fx_water);
    tickdown(p.laststep);
    tickdown(p.feettimer);
    tickdown(p.lastmove);

    if (secondtick != 0) {
        tickdown(p.net_msgactiontimer);
        tickdown(p.spraytimer);
        tickdown(p.lastvote);
        p.chatpersecond = 0;
        if (p.lastspawnmoney < 500) ++p.lastspawnmoney;
        if (hosting != 0 && p.health > 0) {
            hostsecond(p);
            if (!stilllisted(p)) return false;
        }
        // Only the host respawns: a client waits for the host's message 21,
        // so that nobody sees the spawn twice.
        if (hosting != 0 && cfg::sv_gamemode[1] == gm_zombies && p.team == 2 && p.health <= 0) {
            const int64_t wait = std::max<int64_t>(5000, int64_t(cfg::mp_respawndelay[1]) * 1000);
            if (!p.respawn || clocksub(clockms, p.respawn->time) >= wait) {
                spawnplayer(p.id, nullptr, 1, -1, -1);
                if (!stilllisted(p)) return false;
            }
        }
        // "Time on Server": every second in a team counts, alive or not.
        if (hosting != 0 && p.team > 0) countplayedsecond(p);
    }

    if (ms100tick != 0) {
        tickdown(p.rsarmor);
        p.nodes.push_front(Tpln{wholeint(p.x), wholeint(p.y)});
        while (p.nodes.size() > size_t(std::max(0, cfg::mp_lagcompensation))) p.nodes.pop_back();
    }

    if (p.knifeslash > 0 && --p.knifeslash == 0 && p.weapon == nullptr &&
        (&p == localplayer || (hosting != 0 && !p.con))) {
        p.bestweapon();
        if (!stilllisted(p)) return false;
        if (p.weapon != nullptr) selectweapon(p.id, p.weapon->typ, wm_keep, 1);
        if (!stilllisted(p)) return false;
    }
    if (hosting != 0 && p.reload == 1 && timerpassed(p.reloadtimer, 0)) {
        reload(p.id, 2, 1);
        if (!stilllisted(p)) return false;
    }
    tickdown(p.reloadani);
    if (hosting != 0 && p.proc >= 1 && p.proc <= 3) {
        if (p.proc == 1 && timerpassed(p.proctimer, planttime))
            bombplant(p, 3, 1, 0, 0, 0, 0);
        else if ((p.proc == 2 && timerpassed(p.proctimer, 10000)) ||
                 (p.proc == 3 && timerpassed(p.proctimer, 5000)))
            bombevent(&p, 5, 1);
        if (!stilllisted(p)) return false;
    }
    return true;
}

} // namespace fw
