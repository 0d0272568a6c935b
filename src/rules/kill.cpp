// The end of a player's life, on both sides.
//
// The host counts the death, pays the rewards and penalties, tells everybody
// (message 19: victim, killer, weapon code, one byte each, then x and y as
// shorts), runs the hooks "kill" and "die", sends the victim the kill
// information (message 240: player 0, kind 1, the text "k" + killer name,
// health and armour separated by the byte 0xA6), checks the round, drops the
// victim's things, infects and punishes. A client replays message 19 through
// the same function for the shared arithmetic and the effects.
//
// Every hook, kick, infection and drop can free any player, and a freed id
// can be taken by a new player at once. So the victim and the killer are
// held by their records, and each step asks whether that record is still
// listed: a player who left is never killed, paid, dropped from or
// announced. A victim whose health is already 0 is not killed again.
#include "rules/damage.h"

#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/hudqueue.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/leave.h"
#include "net/sendto.h"
#include "net/stats.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "rules/buy.h"
#include "rules/chat.h"
#include "rules/grounditems.h"
#include "rules/messages.h"
#include "rules/playervalues.h"
#include "rules/round.h"
#include "rules/team.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/sound.h"
#include "world/tiles.h"
#include "world/triggers.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace fw {

namespace {

// A player held across calls that may free him: null once he left.
struct heldplayer {
    std::shared_ptr<Tpl> rec;
    explicit heldplayer(int id) : rec(playerlist.share(Tpl::get(id))) {}
    Tpl* operator->() const { return rec.get(); }
    Tpl* get() const { return rec != nullptr && playerlist.live(rec.get()) ? rec.get() : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
};

int addclamped(int v, int64_t delta) {
    return static_cast<int>(std::clamp<int64_t>(int64_t(v) + delta, INT_MIN, INT_MAX));
}

int gamemodeteams() {
    return gmteams[gamemodeindex()];
}

// Weapons whose kills of team mates cost nothing: fire, gas, mines and the
// barbed wire.
bool freeteamkill(int weapon) {
    return weapon == it_gasgrenade || weapon == it_molotov || weapon == it_airstrike || weapon == it_mine ||
           weapon == it_lasermine || weapon == death_barbedwire;
}

// What a kill does to the killer's money and score, the same on every side
// so that every copy agrees. 1 when it was a team kill.
bool reward(Tpl& v, Tpl& k, int weapon) {
    if (&v == &k) return false;
    const bool teams = gamemodeteams() == 1;
    const bool enemies = enemyteams(v.team, k.team) == 1;
    const bool sameside = sideof(v.team) != 0 && sideof(v.team) == sideof(k.team);
    if (!enemies && (!sameside || freeteamkill(weapon))) return false;
    if (enemies || !teams) {
        // Where there are no teams a kill on the same side pays like any.
        const int bonus = enemies && cfg::sv_gamemode[1] == gm_zombies && k.team == 1 ? cfg::mp_zombiekillscore : 1;
        k.money = clampmoney(int64_t(k.money) + 300);
        k.score = addclamped(k.score, bonus);
        if (&k == localplayer) hudmoney(300, 100);
        if (hosting == 1) {
            if (k.userstats != nullptr) {
                k.userstats->frags = addclamped(k.userstats->frags, bonus);
                k.userstats->score = addclamped(k.userstats->score, bonus);
            }
            // Clients add 1; the real bonus reaches them this way.
            if (bonus != 1) setplayer(k.id, pv_score, k.score);
        }
        return false;
    }
    k.money = clampmoney(int64_t(k.money) - 3300);
    k.score = addclamped(k.score, -1);
    if (&k == localplayer) hudmoney(-3300, 100);
    if (hosting == 1) {
        if (k.userstats != nullptr) {
            k.userstats->frags = addclamped(k.userstats->frags, -1);
            k.userstats->score = addclamped(k.userstats->score, -1);
        }
        chatmsg(k.id, 3, "20", 1, 0);
    }
    return true;
}

// The items a dead player leaves on the ground; `keep` when the hook "die"
// asked to keep what it may.
void dropitems(const heldplayer& v, bool keep) {
    const int id = v->id;
    std::vector<int> types;
    itemlist.each([&](Titem& i) {
        if (i.id == 0 && i.player == id) types.push_back(i.typ);
    });
    const int dd = cfg::mp_deathdrop;
    const int melee = v->team == 1 ? gmmelee1[gamemodeindex()] : gmmelee2[gamemodeindex()];
    for (int typ : types) {
        if (!v || Titem::counttypeatplayer(id, typ) == 0) continue;
        bool drops = false;
        switch (itemslot[itemindex(typ)]) {
        case 1:
        case 2:
            drops = !keep && dd < 4;
            break;
        case 3:
            drops = !keep && typ != melee;
            break;
        case 4:
            drops = !keep && dd == 0;
            break;
        case 5:
            drops = typ == it_bomb || (!keep && dd == 0);
            break;
        case 6:
            drops = !keep && dd == 0 && Titem::counttypeammoinatplayer(id, typ) > 0;
            break;
        default:
            break;
        }
        if (drops) drop(id, typ, 0, 0, 0, 0, 0, 0, 0, 1);
    }
    if (v && v->nv != 0 && !keep && dd < 2) drop(id, 59, 0, 0, 0, 0, 0, 0, 0, 1);
    if (v && v->gasmask != 0 && !keep && dd < 2) drop(id, 60, 0, 0, 0, 0, 0, 0, 0, 1);
    if (v && v->defuse != 0 && !keep && dd < 3) drop(id, 56, 0, 0, 0, 0, 0, 0, 0, 1);
    if (v && v->flag > 0) drop(id, v->team == 1 ? 71 : 70, 0, 0, 0, 0, 0, 0, 0, 1);
    if (v && v->armor >= armour_light && !keep && dd < 4) Titem::dropoldarmor(id);
}

// A flag carried into deadly ground goes home.
void returnflag(int team) {
    const int blue = team == 1 ? 1 : 0;
    std::shared_ptr<Te> flag;
    entlist.each([&](Te& e) {
        if (e.typ != ent_info_ctf_flag || e.ints[0] != blue || e.state != 1) return true;
        flag = entlist.share(&e);
        return false;
    });
    if (flag != nullptr) Tee::run(flag->x, flag->y, 1, 0, 1, 0, 0);
}

bool deadlytile(const Tpl& v) {
    return inmap(v.tilex, v.tiley) == 1 && tileclassof(maptile.get(v.tilex, v.tiley)) == -1;
}

void deatheffects(int weapon, int team, int x, int y) {
    const auto diesound = [&] { playsoundat(snd_die[sys::rand(0, 2)], x, y, 1.0f, 0); };
    const auto blood = [&] {
        if (cfg::gore > 0) Tp::groundblood(x, y, -1, -1, -1);
    };
    if (weapon >= 1 && weapon <= 99) {
        if (cfg::sv_gamemode[1] == gm_zombies && team == 1)
            playsoundat(snd_zmdie, x, y, 1.0f, 0);
        else
            diesound();
        if (cfg::gore > 0) {
            blood();
            Tp::Create(pt_bloodpool, float(x), float(y), -1);
        }
        return;
    }
    switch (weapon) {
    case death_deadlyground:
    case death_barbedwire:
        diesound();
        blood();
        break;
    case death_explodingground:
        diesound();
        Tp::explosion(x, y, 32, 5.0f);
        break;
    case death_toxicground:
        playsoundat(snd_dietoxic, x, y, 1.0f, 0);
        break;
    case death_abyss:
        playsoundat(snd_dieabyss, x, y, 1.0f, 0);
        break;
    default:
        break;
    }
}

// Whether a death of the code has an entry in the kill feed.
bool inkillfeed(int weapon) {
    return weapon != death_teambalance && weapon != death_unlisted;
}

void killinformation(const Tpl& v, const Tpl& k) {
    const std::string text = "k\xA6" + k.name + "\xA6" + itos(k.health) + "\xA6" + itos(k.armor);
    if (&v == localplayer) {
        hudchat(0, text, 255, 220, 0, -1);
    } else if (v.con != nullptr && v.net_mode == 1) {
        sendtoplayer(v.id, chatmessage(0, 1, text), 1);
    }
}

void killportals(int owner) {
    std::vector<int> portals;
    dolist.each([&](Tdo& o) {
        if ((o.typ == do_orangeportal || o.typ == do_blueportal) && o.player == owner)
            portals.push_back(o.id);
    });
    for (int id : portals)
        if (const Tdo* o = Tdo::get(id); o != nullptr && o->player == owner) Tdo::kill(id, 0);
}

// Both sides: the record's share of a death.
void markdead(Tpl& v, int weapon) {
    roundkills = addclamped(roundkills, 1);
    if (v.respawn != nullptr)
        v.respawn->reset(0);
    else
        v.respawn = Ttimer::set(0);
    v.health = 0;
    if (weapon != death_teambalance) v.deaths = addclamped(v.deaths, 1);
    v.reload = 0;
    v.proc = 0;
    v.firebuffer = 0;
    if (hosting == 1 && weapon != death_teambalance && v.userstats != nullptr)
        v.userstats->deaths = addclamped(v.userstats->deaths, 1);
}

// Both sides: what a dead player no longer has.
void strip(Tpl& v) {
    v.nv = v.defuse = v.bomb = v.flag = v.gasmask = 0;
    v.freeweapons();
    v.armor = 0;
    v.speedmod = 0;
    const int id = v.id;
    hostagelist.each([&](Thostage& h) {
        if (h.health > 0 && h.follow == id) h.follow = 0;
    });
}

void localdeath(const Tpl& v) {
    if (&v != localplayer) return;
    flushinput(1);
    flashalpha = 0;
    // A dead player buys nothing: the queued purchases go.
    autobuyqueue.clear();
    autobuyactive = 0;
    autobuyrunning = 0;
    rebuylist.clear();
    rebuy = 0;
}

} // namespace

void clientkill(int victim, int killer, int weapon, int x, int y) {
    if (victim == victim_local) {
        sendtoserver(wire::write(wire::killask{}), 1);
        return;
    }
    Tpl* v = Tpl::get(victim);
    if (v == nullptr) return;
    const int team = v->team;
    markdead(*v, weapon);
    if (inkillfeed(weapon)) hudkill(killer, weapon, victim, -1, "");
    if (Tpl* k = Tpl::get(killer)) reward(*v, *k, weapon);
    strip(*v);
    deatheffects(weapon, team, x, y);
    localdeath(*v);
}

void endlife(int victim, int killer, int weapon) {
    const heldplayer v(victim);
    if (!v) return;
    markdead(*v.get(), weapon);
    if (inkillfeed(weapon)) hudkill(killer, weapon, victim, -1, "");

    heldplayer k(killer);
    bool teamkill = false;
    if (k) {
        teamkill = reward(*v.get(), *k.get(), weapon);
        // Paying can run scripts (a score change, a radio line).
        if (!v) return;
    }

    const int x = pixelint(v->x), y = pixelint(v->y);
    const int team = v->team;
    sendtojoined(wire::write(wire::kill{victim, killer, weapon, x, y}), 1);

    if (killer > 0) callhook("kill", {killer, victim, weapon, x, y});
    // The hook "kill" may have removed the victim: nobody announces a death
    // of a player who is gone.
    const bool keep = v && callhook("die", {victim, killer, weapon, x, y}) == 1;

    if (v && k && cfg::mp_killinfo == 1 && k.get() != v.get() &&
        (enemyteams(v->team, k->team) == 1 || gamemodeteams() != 1))
        killinformation(*v.get(), *k.get());
    if (v && v->team == 3) roundend(10, 5000);
    checkwin(0);

    if (v) {
        if (!deadlytile(*v.get())) {
            dropitems(v, keep);
        } else if (v->flag > 0) {
            returnflag(v->team);
        }
    }
    if (v) {
        strip(*v.get());
        deatheffects(weapon, team, x, y);
        localdeath(*v.get());
    }

    if (cfg::sv_gamemode[1] == gm_zombies && v && k && v->team > 1 && k->team == 1) {
        changeteam(victim, 1, 4, 1, 1, 0);
        const int equip = cfg::mp_zombiekillequip;
        if (k && itemknown(equip))
            setplayer(killer, pv_giveitem, equip);
        checkwin(0);
    }

    if (teamkill && k) {
        k->teammatekilled = addclamped(k->teammatekilled, 1);
        k->teamkills = addclamped(k->teamkills, 1);
        const int limit = cfg::mp_teamkillpenalty[1];
        if (limit > 0 && k->teamkills >= limit && k.get() != localplayer) {
            // 693 "$1 was kicked for $2 team kills"
            chatmsg(0, 1, langline(693, {k->name, itos(k->teamkills)}), 1, 0);
            if (k) playerleave(k->id, wire::leave_teamkills, 1, "");
        }
    }

    if (v) killportals(victim);
}

void hostkill(int victim, int killer, int weapon) {
    if (hosting != 1) return;
    if (victim == victim_local) {
        if (localplayer == nullptr) return;
        victim = localplayer->id;
    }
    const Tpl* v = Tpl::get(victim);
    // Nobody dies twice in one life.
    if (v == nullptr || v->health <= 0) return;
    endlife(victim, killer, weapon);
}

} // namespace fw
