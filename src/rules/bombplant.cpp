// The bomb plant: a timed process that a Terrorist starts in a bomb zone with
// the Bomb in hand and that the host completes once its time has run.
//
// The host completes only a plant that is running and has run its time
// while no bomb lies planted, whatever asks for it; a client's message
// cannot complete one at all (its handler refuses kind 3). The hook and the
// bots' radio may free the planter: he is looked up again after each.
//
// Message 30 (after the id byte): client: byte kind; host: byte player, byte
// kind, and for kind 3 short tile x, short tile y, short the planted bomb's
// item id, byte countdown seconds.
#include "rules/projattack.h"
#include "rules/projattack_internal.h"

#include "base/state.h"
#include "base/timer.h"
#include "core/hooks.h"
#include "core/media.h"
#include "core/svsettings.h"
#include "game/hudqueue.h"
#include "game/items.h"
#include "game/player.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "rules/attack.h"
#include "rules/bomb.h"
#include "rules/botevents.h"
#include "rules/messages.h"
#include "rules/round.h"
#include "wire/packet.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/sound.h"

#include <algorithm>

namespace fw {

using namespace projectile;

namespace {

constexpr int bombzone = 5;
constexpr int radiobombplanted = 4;
constexpr int defusegoal = 21;

bool holdsbomb(const Tpl& p) {
    return p.weapon != nullptr && p.weapon->typ == it_bomb;
}

// The host's own completion: planted unless the hook says no. Every bot of
// the other side heads for the bomb zones either way. The planted bomb's
// item id comes back through `itemid`; false when nothing was planted.
bool hostplant(int id, int& itemid, int& countdown) {
    Tpl* p = Tpl::get(id);
    bool planted = false;
    if (p->team == 1 && p->health > 0 && holdsbomb(*p) && Te::inzone(p->tilex, p->tiley, bombzone) == 1) {
        const int veto = callhook("bombplant", {id, p->tilex, p->tiley});
        if ((p = Tpl::get(id)) == nullptr) return false;
        if (veto == 0) {
            if (Titem* bomb = Titem::add(-1, it_plantedbomb, pixeltile(p->x), pixeltile(p->y))) {
                itemid = bomb->id;
                countdown = cfg::mp_c4timer[1];
                bombplanter = id;
                planted = true;
            }
        }
        if (botevents.heardradio) botevents.heardradio(id, radiobombplanted);
        if ((p = Tpl::get(id)) == nullptr) return false;
    }
    const int goal = p->ai_mgoal;
    playerlist.each([&](Tpl& bot) {
        if (bot.bot != 1 || bot.team <= 1) return;
        bot.ai_mgoal = defusegoal;
        bot.ai_goal = goal;
        bot.ai_goal_mode = 0;
        if (botevents.setgoal) botevents.setgoal(bot.id, bombzone, 0, -1);
    });
    return planted && Tpl::get(id) != nullptr;
}

} // namespace

int bombplant(Tpl& player, int kind, int origin, int tilex, int tiley, int itemid, int timer) {
    const int id = player.id;
    Tpl* p = Tpl::get(id);
    if (p == nullptr || p->health <= 0) return 0;
    bool changed = false;
    int countdown = 0;
    if (kind == process_plant) {
        if (p->reload != 0 || !holdsbomb(*p) || p->proc == 1 || Te::inzone(p->tilex, p->tiley, bombzone) != 1)
            return 0;
        p->proc = 1;
        resettimer(p->proctimer, 0);
        changed = true;
    } else if (kind == process_abortplant) {
        p->proc = 0;
        changed = true;
    } else if (kind == process_planted) {
        if (hosting == 1) {
            if (p->proc != 1 || !p->proctimer || clocksub(clockms, p->proctimer->time) < planttime ||
                bombstate != bomb_none)
                return 0;
            p->proc = 0;
            changed = hostplant(id, itemid, countdown);
            if ((p = Tpl::get(id)) == nullptr) return 0;
            tilex = pixeltile(p->x);
            tiley = pixeltile(p->y);
        } else {
            // From the server: a bomb on a tile of the map with an id an item
            // can have, or nothing at all.
            if (inmap(tilex, tiley) != 1 || itemid < 1 || itemid > maxitemid) return 0;
            p->proc = 0;
            Titem::add(itemid, it_plantedbomb, tilex, tiley);
            countdown = std::clamp(timer, 0, 255);
            cfg::mp_c4timer[1] = countdown;
            changed = true;
        }
        if (changed) {
            Titem::freeatplayer(id, it_bomb);
            p->bomb = 0;
            playsound(snd_radio[radiobombplanted], 1.0f);
            hudcenter("Bomb has been planted!", 255, 220, 0, -1, 0);
            bombstate = bomb_planted;
            bombtimer.reset(0);
            bombbeeptimer.reset(0);
        }
    }
    if (!changed) return 0;

    if (hosting == 1)
        sendtojoined(processmessage(id, kind, tilex, tiley, itemid, countdown), 1);
    else if (origin == 1)
        sendtoserver(processrequest(kind), 1);

    if (kind == process_planted) {
        p->bestweapon();
        if ((p = Tpl::get(id)) == nullptr) return 0;
        if (p->weapon != nullptr) {
            selectweapon(id, p->weapon->typ, wm_keep, p == localplayer ? 1 : 0);
            if ((p = Tpl::get(id)) == nullptr) return 0;
        }
        resettimer(p->firetimer, 1000);
    }
    return 0;
}

} // namespace fw
