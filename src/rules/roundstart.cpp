// The round start on both sides.
//
// The host books the pending round end, resets the map's round objects,
// picks the bomb carrier and the VIP, places, equips and pays every player
// and tells each joined player in message 22 (wire::roundstart and the parts
// behind it), built for that receiver: the code, the players' records, the
// receiver's money and the item types given to him.
//
// A client books the same code and applies the records it finds, reading
// only what the packet holds: each part only when it is whole, and every id
// and type comes from the server as any byte, so records are looked up by
// id and types checked against the item table.
//
// The spawn hook, the placement, the team-kill punishment and the startround
// hook can each remove any player, and a removed id can be taken again at
// once. So every walk keeps the player's record and asks the list whether
// that record is still live after each call that runs scripts: a player who
// left is never placed, equipped, paid or sent to.
#include "rules/roundstart.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/hudqueue.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/roundentities.h"
#include "net/hudlinks.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "rules/attack.h"
#include "rules/botevents.h"
#include "rules/buy.h"
#include "rules/chat.h"
#include "rules/damage.h"
#include "rules/playervalues.h"
#include "rules/round.h"
#include "rules/spawn.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "wire/take.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/mapcycle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

int bombcarrier;
int vipid;
int playerescaped;

namespace {


bool teamplayer(const Tpl& p) {
    return p.team >= 1 && p.team <= 3;
}

// The melee item of a team in the mode in force.
int meleeof(int team) {
    const size_t gm = gamemodeindex();
    return team == 1 ? gmmelee1[gm] : gmmelee2[gm];
}

void addone(int& v) {
    if (v < INT32_MAX) ++v;
}

// Both sides: scores and streaks by the code, or the whole game cleared for
// a restart. False for a code no round end gives.
bool book(int m) {
    switch (m) {
    case 1:
    case 10:
    case 12:
    case 20:
    case 30:
    case 40:
    case 50:
    case 60:
        addone(tscore);
        addone(tstreak);
        ctstreak = 0;
        return true;
    case 2:
    case 11:
    case 21:
    case 22:
    case 31:
    case 41:
    case 51:
    case 61:
        addone(ctscore);
        addone(ctstreak);
        tstreak = 0;
        return true;
    case 3:
        tstreak = 0;
        ctstreak = 0;
        return true;
    case 4:
    case 5:
        maptimer.reset(0);
        roundsplayed = 0;
        tscore = ctscore = tstreak = ctstreak = 0;
        playerlist.each([](Tpl& p) {
            p.score = p.deaths = p.armor = p.nv = p.defuse = p.bomb = p.gasmask = 0;
            p.freeweapons();
            p.teammatekilled = p.teamkills = p.hostagekills = p.teambuildingkills = 0;
            resettimer(p.respawn, 0);
            p.speedmod = 0;
        });
        return true;
    default:
        return false;
    }
}

// The hostages of the round that ended, counted before they go.
struct hostagecount {
    int alive = 0;
    int rescued = 0;
};

hostagecount counthostages() {
    hostagecount h;
    hostagelist.each([&](Thostage& g) {
        if (g.health > 0)
            ++h.alive;
        else if (g.health == 0)
            ++h.rescued;
    });
    return h;
}

// Both sides: the round objects of the map as at its start, and no bomb.
void resetroundobjects() {
    roundendtimer.reset(0);
    roundendmode = 0;
    phasetimer.reset(0);
    roundlive = 0;
    addone(roundsplayed);
    Tdo::freeall();
    resetentities();
    bombtimer.time = 0;
    bombbeeptimer.time = 0;
    bombstate = bomb_none;
    // A bomb planted in the round that ended must not tick into the next,
    // nor be defused there.
    Titem::freealltype(it_plantedbomb);
    Thostage::freeall();
}

void placehostages() {
    if (gamemodeindex() != gm_standard) return;
    entlist.each([](Te& e) {
        if (e.typ != ent_info_hostage) return;
        Thostage* h = Thostage::add(Thostage::add_freeid);
        if (h == nullptr) return;
        h->x = float(e.x * 32 + 16);
        h->y = float(e.y * 32 + 16);
        h->tilex = e.x;
        h->tiley = e.y;
        h->rot = float(sys::rnd(0, 360));
        // The map's number picks a frame of the hostage image, which has 8.
        h->look = std::clamp(e.ints[1], 0, 7);
    });
}

// The player after `previous` among those `in` takes, in list order; the
// first when `previous` is not among them or is the last; 0 for nobody.
template <class F> int rotate(int previous, F in) {
    int first = 0, next = 0;
    bool seen = false;
    playerlist.each([&](Tpl& p) {
        if (!in(p)) return true;
        if (first == 0) first = p.id;
        if (seen) {
            next = p.id;
            return false;
        }
        if (p.id == previous) seen = true;
        return true;
    });
    return next != 0 ? next : first;
}

// The per-round resets of a player, on both sides.
void clearround(Tpl& p) {
    p.reload = p.proc = p.spraytimer = p.bomb = p.teamchanges = p.namechanges = 0;
    p.grenrebuy.clear();
    if (p.team == 3) p.team = 2;
    p.fx_snow = p.fx_water = p.net_moved = p.net_moved_x = p.net_moved_y = p.net_rotated = 0;
}

int lossbonus(int streak) {
    if (streak <= 0) return 0;
    return 1400 + 500 * (std::min(streak, 5) - std::min(streak, 2));
}

int64_t winmoney(int m, int side, const hostagecount& h) {
    const bool hostagemap = mission_hostages > 0;
    const int64_t t1 = hostagemap ? 2000 + 150 * int64_t(h.alive) : 2500;
    const int64_t t2 = hostagemap ? 2000 + 150 * int64_t(h.alive) + 250 * int64_t(h.rescued) : 2500;
    if (side == 1) {
        switch (m) {
        case 1:
            return t1;
        case 10:
        case 20:
            return 2750;
        case 12:
            return 2000;
        case 30:
            return 2000 + 150 * int64_t(h.alive);
        default:
            return 0;
        }
    }
    switch (m) {
    case 2:
        return t2;
    case 11:
    case 21:
        return 2750;
    case 22:
        return 2000;
    case 31:
        return 2000 + 150 * int64_t(h.alive) + 250 * int64_t(h.rescued);
    default:
        return 0;
    }
}

void pay(Tpl& p, int m, const hostagecount& h) {
    if (roundsplayed == 1) {
        p.money = clampmoney(cfg::mp_startmoney[1]);
        p.money_add = 0;
        return;
    }
    const int side = sideof(p.team);
    int64_t money = int64_t(p.money) + p.money_add;
    p.money_add = 0;
    money += lossbonus(side == 1 ? ctstreak : tstreak);
    money += winmoney(m, side, h);
    p.money = clampmoney(money);
}

// One player's record of message 22.
wire::roundplayer record(const Tpl& p) {
    return {p.id,
            pixelint(p.x),
            pixelint(p.y),
            std::isfinite(p.rot) ? p.rot : 0.0f,
            p.weapon != nullptr ? p.weapon->typ : meleeof(p.team),
            std::clamp(p.armor, 0, 255),
            p.getspecialbyte()};
}

// Every joined player gets the shared records with his own money and items.
void sendroundstart(int m) {
    std::string shared = wire::write(wire::roundstart{m});
    int n = 0;
    playerlist.each([&](Tpl& p) { n += teamplayer(p) && n < 255 ? 1 : 0; });
    wire::write(shared, wire::roundplayers{n});
    int written = 0;
    playerlist.each([&](Tpl& p) {
        if (!teamplayer(p) || written >= n) return;
        wire::write(shared, record(p));
        ++written;
    });
    playerlist.each([&](Tpl& q) {
        if (!q.con || q.net_mode != 1) return;
        std::string msg;
        msg.reserve(shared.size() + 3 + q.givestuff.size());
        msg = shared;
        wire::write(msg, wire::roundmoney{clampmoney(q.money)});
        const size_t count = std::min<size_t>(q.givestuff.size(), 255);
        wire::write(msg, wire::givenitems{int(count)});
        for (size_t i = 0; i < count; ++i) wire::write(msg, wire::givenitem{q.givestuff[i]});
        sendtoplayer(q.id, msg, 1);
    });
}

// Team killers of the round that ended die at its start when the server
// punishes them.
void punishteamkillers() {
    playerlist.each([](Tpl& p) {
        if (p.teammatekilled <= 0) return;
        p.teammatekilled = 0;
        if (cfg::mp_tkpunish[1] == 0 || p.team <= 0 || p.health <= 0) return;
        const int id = p.id;
        const std::string name = p.name;
        hostkill(id, 0, 0);
        chatmsg(0, 1, langline(642, {name}), 1, 0); // 642 "$1 was punished for killing a teammate"
    });
}

// The limits end the map once the round that reached them is over.
void checklimits() {
    if (mapchanging != 0) return;
    if (cfg::mp_timelimit[1] > 0 && int64_t(clocksub(clockms, maptimer.time)) >= int64_t(cfg::mp_timelimit[1]) * 60000)
        changemapbylimit("sv_timelimit reached - changing map");
    else if (cfg::mp_winlimit[1] > 0 && (tscore >= cfg::mp_winlimit[1] || ctscore >= cfg::mp_winlimit[1]))
        changemapbylimit("sv_winlimit reached - changing map");
    else if (cfg::mp_roundlimit[1] > 0 && roundsplayed > cfg::mp_roundlimit[1])
        changemapbylimit("sv_roundlimit reached - changing map");
}

// Steps of the host's round start after the shared reset.
void hostround(int m, const hostagecount& hostages) {
    const int previouscarrier = bombcarrier;
    bombcarrier = 0;
    if (gamemodeindex() == gm_standard && mission_bombspots > 0) {
        Titem::freealltype(it_bomb);
        bombcarrier = rotate(previouscarrier, [](const Tpl& p) { return p.team == 1; });
    }
    const int previousvip = vipid;
    vipid = 0;
    if (gamemodeindex() == gm_standard && mission_vips > 0)
        vipid = rotate(previousvip, [](const Tpl& p) { return p.team > 1; });

    playerlist.each([](Tpl& p) {
        p.health = p.bomb = p.flag = 0;
        if (p.team == 3) {
            p.team = 2;
            p.armor = 0;
        }
        if (p.id == vipid) p.team = 3;
    });

    playerlist.each([](Tpl& p) {
        if (teamplayer(p)) spawnplayer(p.id, nullptr, 0, -1, -1);
    });

    clearparsequeue();
    playerlist.each([&](Tpl& p) {
        const int id = p.id;
        std::string hookresult;
        if (teamplayer(p)) {
            hookresult = spawnhook(id);
            if (!playerlist.live(&p)) return;
        }
        if (p.reload != 0) {
            reload(id, 2, 1);
            if (!playerlist.live(&p)) return;
        }
        clearround(p);
        p.givestuff.clear();
        if (p.team == 1 || p.team == 2) {
            if (id == vipid) p.freeweapons();
            equipplayer(p, hookresult);
            if (!playerlist.live(&p)) return;
        }
        if (id == bombcarrier && bombcarrier != 0) {
            p.bomb = 1;
            Titem::give(id, it_bomb, -1, -1);
        }
        if (id == vipid && vipid != 0) {
            p.team = 3;
            p.armor = 200;
        }
        if (teamplayer(p)) pay(p, m, hostages);
    });

    sendroundstart(m);

    if (gamemodeindex() == gm_zombies && cfg::mp_zombiespeedmod != 0) {
        const int speed = int(std::clamp<int64_t>(int64_t(cfg::mp_zombiespeedmod) + 100, INT32_MIN, INT32_MAX));
        playerlist.each([&](Tpl& p) {
            if (p.team == 1) setplayer(p.id, pv_speed, speed);
        });
    }
    runparse();
    punishteamkillers();
    callhook("startround", {m});
    if (botevents.resetall) botevents.resetall();
    checklimits();
}

// A client applies the server's records, money and items, reading only
// what the packet holds.
void clientround(Tudp_p& packet) {
    Titem::freealltype(it_bomb);
    playerlist.each([](Tpl& p) {
        if (p.team == 3) p.armor = 0;
        clearround(p);
    });
    // A count that is not there counts nothing.
    wire::roundplayers players;
    wire::take(packet, players);
    Tpl* const me = localplayer;
    int myweapon = 0;
    wire::roundplayer r;
    for (int i = 0; i < players.count && wire::take(packet, r); ++i) {
        const float rot = r.rot;
        const int weapon = r.weapon, armor = r.armour;
        Tpl* p = Tpl::get(r.player);
        if (p == nullptr) continue;
        p->x = float(r.x);
        p->y = float(r.y);
        p->tilepos(1);
        if (!playerlist.live(p)) continue;
        if (std::isfinite(rot)) p->rot = rot;
        if (itemknown(weapon)) p->setweapon(weapon, 1);
        p->armor = armor;
        p->health = 100;
        p->setspecialbyte(r.special);
        if (p == me && itemknown(weapon)) myweapon = weapon;
    }
    Tpl* lp = localplayer;
    wire::roundmoney money;
    if (wire::take(packet, money) && lp != nullptr) lp->money = clampmoney(money.money);
    if (lp != nullptr && lp->team == 3) lp->freeweapons();
    wire::givenitems given;
    if (wire::take(packet, given)) {
        wire::givenitem item;
        for (int i = 0; i < given.count && wire::take(packet, item); ++i)
            if (lp != nullptr && itemknown(item.type)) Titem::give(lp->id, item.type, -1, -1);
    }
    if (lp == nullptr) return;
    if (myweapon == 0 || lp->setweapon(myweapon, 0) != 1) lp->bestweapon();
}

} // namespace

void startround(Tudp_p* packet) {
    const bool host = packet == nullptr;
    // A code that is not there is code 0.
    wire::roundstart head{roundendmode};
    if (!host && !wire::take(*packet, head)) head.code = 0;
    const int m = head.code;
    if (host) teambalance();
    if (!book(m)) conmsg(color_red + "unknown startround mode: " + itos(m));
    const hostagecount hostages = counthostages();
    resetroundobjects();
    placehostages();
    if (noweapons == 2) playerlist.each([](Tpl& p) { p.freeweapons(); });
    roundkills = 0;
    if (host)
        hostround(m, hostages);
    else
        clientround(*packet);

    if (cfg::autoscreen == 1) {
        if (hudlinks.scores) hudlinks.scores();
        screenshotreq = 1;
    }
    // A client knows the carrier and the VIP only by their equipment.
    if (cfg::ah == 1 && localplayer != nullptr) {
        if (localplayer->bomb == 1)
            hudcenter(langline(643), 0, 255, 0, -1, 0); // 643 "You carry the bomb! Plant it at a bomb site."
        else if (localplayer->team == 3)
            hudcenter(langline(644), 0, 255, 0, -1, 0); // 644 "You are the VIP! Reach an escape point."
    }
    savebuylist();
    playerescaped = 0;
    flashalpha = 0;
}

void resetroundstart() {
    clearvalues(bombcarrier, vipid, playerescaped);
}
const resetat registeredroundstart(resetstage::records, resetroundstart);

} // namespace fw
