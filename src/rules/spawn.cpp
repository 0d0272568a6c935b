// Spawning a player: the respawn balance, the resets, the place (a given
// position, a random place or a free spawn point of the team), and for a
// respawn during the round the equipment, the money and message 21.
//
// Message 21, after its id byte: byte player id, short x, short y (whole
// pixels), byte the held weapon's type (the team's melee type when none),
// byte the special flags, short money, byte count n, n bytes of item types
// given at this spawn. A client reads it within the bytes it got: the fields
// only when all nine bytes after the id are there, the item types only while
// bytes remain, and every type through the item table before it reaches the
// player.
//
// Hooks, the bot script, team moves and tile entry can all free the player,
// so the record is looked up again by id after each of them and the spawn
// ends when he is gone: a removed player is never placed, paid or sent.
#include "rules/spawn.h"

#include "base/color.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "rules/botevents.h"
#include "rules/buy.h"
#include "rules/chat.h"
#include "rules/damage.h"
#include "rules/playervalues.h"
#include "rules/round.h"
#include "rules/roundstart.h"
#include "rules/team.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "wire/take.h"
#include "world/entities.h"
#include "world/fog.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/rspawn.h"
#include "world/sound.h"

#include <cstdint>
#include <vector>

namespace fw {

namespace {


// A respawn into a team that is too large moves the player to the other one
// and tells him why. Returns the player, null when the move removed him.
Tpl* balancerespawn(int id) {
    const size_t gm = gamemodeindex();
    if (cfg::mp_autoteambalance[1] != 1 || cfg::sv_gamemode[1] == gm_zombies || gmteams[gm] != 1)
        return Tpl::get(id);
    const int t = Tpl::count_t();
    const int c = Tpl::count_ct();
    if (t - c <= 1 && c - t <= 1) return Tpl::get(id);
    const Tpl* p = Tpl::get(id);
    if (p == nullptr) return nullptr;
    int to = 0;
    if (p->team == 1 && t > c)
        to = 2;
    else if (p->team > 1 && t < c)
        to = 1;
    if (to == 0) return Tpl::get(id);
    changeteam(id, to, 4, 1, 1, 0);
    if (Tpl::get(id) == nullptr) return nullptr;
    chatmsg(0, 2, langline(645), 1, id); // 645 "The teams were balanced."
    return Tpl::get(id);
}

// What a spawn clears of the life before it.
void resetforspawn(Tpl& p) {
    p.reload = p.proc = p.firebuffer = p.spraytimer = p.bomb = 0;
    p.teamchanges = p.namechanges = 0;
    p.grenrebuy.clear();
    if (p.team == 3) p.team = 2;
    p.fx_snow = p.fx_water = 0;
    p.net_moved = p.net_moved_x = p.net_moved_y = p.net_rotated = 0;
    p.health = 100;
    p.armor = 0;
    p.freeweapons();
    p.rsarmor = 15;
    resettimer(p.net_trace, 0);
}

// The spawn entity type of a team: the VIP's own points, team 2's, and
// team 1's for every other team.
int spawnentitytype(int team) {
    if (team == 2) return ent_info_ct;
    if (team == 3) return ent_info_vip;
    return ent_info_t;
}

bool tileoccupied(int tx, int ty) {
    bool taken = false;
    playerlist.each([&](Tpl& q) {
        if (q.health > 0 && q.team > 0 && pixeltile(q.x) == tx && pixeltile(q.y) == ty) taken = true;
    });
    return taken;
}

// Puts the player on a random active spawn point of his team, preferring
// free ones; a map without one gets a random place rather than no game.
void placeatspawnpoint(Tpl& p) {
    struct tile {
        int x, y;
    };
    std::vector<tile> points;
    for (const Te* e : entitiesoftype(spawnentitytype(p.team)))
        if (e->state == 0) points.push_back({e->x, e->y});
    if (points.empty()) {
        conmsg2(color_red + "ERROR: no active spawnpoints found! Spawning at random position.");
        Tmap_a::rspawn_setrandom(p.team, p.x, p.y);
        return;
    }
    for (;;) {
        const size_t k = size_t(sys::rand(0, int32_t(points.size()) - 1));
        if (points.size() > 1 && tileoccupied(points[k].x, points[k].y)) {
            points.erase(points.begin() + std::ptrdiff_t(k));
            continue;
        }
        p.x = float(points[k].x * 32 + 16);
        p.y = float(points[k].y * 32 + 16);
        return;
    }
}

void place(Tpl& p, int x, int y) {
    if (x != -1 && y != -1) {
        if (inmap(x / 32, y / 32) == 1) {
            p.x = float(x);
            p.y = float(y);
            return;
        }
        if (cfg::debug == 1)
            conmsg(color_red + "ERROR: spawnplayer failed (" + std::to_string(x) + "|" + std::to_string(y) +
                   " = invalid location)! Spawning at random position.");
        Tmap_a::rspawn_setrandom(p.team, p.x, p.y);
        return;
    }
    if ((cfg::sv_gamemode[1] == gm_deathmatch || cfg::sv_gamemode[1] == gm_teamdeathmatch) && cfg::mp_randomspawn == 1) {
        Tmap_a::rspawn_setrandom(p.team, p.x, p.y);
        return;
    }
    placeatspawnpoint(p);
}

// The first spawn of a game pays the start money, later ones the spawn
// money at most every 15 seconds.
void payspawn(Tpl& p) {
    int64_t money = p.money;
    if (p.score == 0 && p.deaths == 0) {
        money = std::max(cfg::mp_startmoney[1], cfg::mp_dmspawnmoney);
        p.money_add = 0;
        p.lastspawnmoney = 0;
    } else if (p.lastspawnmoney >= 15) {
        p.lastspawnmoney = 0;
        if (cfg::mp_dmspawnmoney > 0) money += cfg::mp_dmspawnmoney;
    }
    p.money = clampmoney(money);
}

// The player's weapon type as message 21 names it.
int heldtype(const Tpl& p) {
    if (p.weapon != nullptr) return p.weapon->typ;
    const size_t gm = gamemodeindex();
    return p.team == 1 ? gmmelee1[gm] : gmmelee2[gm];
}

// A client applies the host's message 21 to the player. False when the body
// is too short to hold the fields.
bool applyspawn(Tpl& p, Tudp_p& packet) {
    wire::spawnplace place;
    if (!wire::take(packet, place)) return false;
    const int id = p.id;
    const bool local = &p == localplayer;
    // The item types the bytes hold, however many the count promised.
    wire::givenitem item;
    for (int count = place.count; count > 0 && wire::take(packet, item); --count)
        if (local && itemknown(item.type)) Titem::give(id, item.type, -1, -1);
    Tpl* q = Tpl::get(id);
    if (q == nullptr) return false;
    q->x = float(place.x);
    q->y = float(place.y);
    q->tilepos(1);
    q = Tpl::get(id);
    if (q == nullptr) return false;
    q->money = clampmoney(place.money);
    if (itemknown(place.weapon)) q->setweapon(place.weapon, 1);
    q->setspecialbyte(place.special);
    return true;
}

std::string spawnmessage(const Tpl& p) {
    const size_t n = std::min<size_t>(p.givestuff.size(), 255);
    std::string m = wire::write(wire::spawn{p.id});
    wire::write(m, wire::spawnplace{pixelint(p.x), pixelint(p.y), heldtype(p), p.getspecialbyte(),
                                    clampmoney(p.money), int(n)});
    for (size_t i = 0; i < n; ++i) wire::write(m, wire::givenitem{p.givestuff[i]});
    return m;
}

} // namespace

void spawnplayer(int id, Tudp_p* packet, int respawn, int x, int y) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return;
    p->nodes.clear();
    const bool host = hosting == 1;
    if (host && respawn == 1) {
        p = balancerespawn(id);
        if (p == nullptr) return;
    }
    if (!host || respawn == 1) resetforspawn(*p);

    if (host) {
        place(*p, x, y);
        p->tilepos(1);
        if ((p = Tpl::get(id)) == nullptr) return;
        p->health = 100;
    }

    if (host && respawn == 1) {
        clearparsequeue();
        const std::string hook = spawnhook(id);
        // Whatever happens to the player now, the lines the hook queued run.
        const auto spawnend = [] { runparse(); };
        if ((p = Tpl::get(id)) == nullptr) return spawnend();
        equipplayer(*p, hook);
        if ((p = Tpl::get(id)) == nullptr) return spawnend();
        payspawn(*p);
        if (p->bot == 1 && botevents.reset) botevents.reset(id);
        if ((p = Tpl::get(id)) == nullptr) return spawnend();
        sendtojoined(spawnmessage(*p), 1);
        if (cfg::sv_gamemode[1] == gm_zombies && p->team == 1 && cfg::mp_zombiespeedmod != 0)
            setplayer(id, pv_speed, cfg::mp_zombiespeedmod + 100);
        spawnend();
        if ((p = Tpl::get(id)) == nullptr) return;
    }

    if (host && p->bot == 1 && cfg::bot_freeze == 0) {
        // A broken bot script freezes the bots; this spawn ends with it.
        if (botevents.spawned && !botevents.spawned(id) && cfg::bot_freeze != 0) return;
        if ((p = Tpl::get(id)) == nullptr) return;
    }

    if (!host && packet != nullptr) {
        applyspawn(*p, *packet);
        if ((p = Tpl::get(id)) == nullptr) return;
    }

    if (respawn == 1 || !host) {
        resettimer(p->firetimer, 1000);
        const int px = pixelint(p->x);
        const int py = pixelint(p->y);
        if (infow(px, py) == 0) Tp::spawnfx(px, py, p->team);
        playsoundat(snd_spawn, px, py, 1.0f, 0);
    }

    if (p == localplayer) {
        savebuylist();
        playerescaped = 0;
        flashalpha = 0;
    }
}

} // namespace fw
