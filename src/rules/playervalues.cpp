// Player values and positions set by commands, scripts and the rules.
//
// The host applies a value and tells the players who need it with message 42
// (byte player, byte kind, short value: the value's low 16 bits, so a score
// of -1 arrives as 65535) and a new position with message 15 (byte player,
// short x, short y); a client applies the received values through the same
// functions. Values come from scripts and commands as any int: sums are
// worked out wide, money stays in 0..16000, and a type is checked before the
// item table is read.
#include "rules/playervalues.h"

#include "base/state.h"
#include "base/timer.h"
#include "game/hudqueue.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/sendto.h"
#include "net/stats.h"
#include "net/udpcon.h"
#include "rules/attack.h"
#include "wire/messages.h"

#include <algorithm>
#include <cstdint>

namespace fw {

namespace {

// Whom message 42 of a kind goes to.
enum class audience { none, everybody, player };

int clampint(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The statistics keep the score the player made on this server.
void addtostats(Tpl& p, int64_t difference) {
    if (!p.userstats) return;
    p.userstats->score = clampint(int64_t(p.userstats->score) + difference);
}

// Takes every item of the player (type 0) or one type; when that left him
// without his weapon he takes his best one, and the local player or a host's
// bot holds it.
void takeitems(int id, int type) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return;
    const bool heldone = p->weapon != nullptr && p->weapon->typ == type;
    if (type == 0)
        p->freeweapons();
    else
        Titem::freeatplayer(id, type);
    if (type != 0 && !heldone) return;
    p->bestweapon();
    if (p->weapon == nullptr) return;
    if (p == localplayer || (p->bot == 1 && hosting == 1)) selectweapon(id, p->weapon->typ, wm_keep, 1);
}

// Applies a kind's value; gives the value to send and who gets it.
audience apply(int id, int kind, int& value) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return audience::none;
    switch (kind) {
    case pv_health:
        value = std::max(value, 0);
        if (hosting == 1) value = std::min(value, p->maxhealth);
        p->health = value;
        return audience::everybody;
    case pv_score:
        if (hosting == 1) addtostats(*p, int64_t(value) - p->score);
        p->score = value;
        return audience::everybody;
    case pv_money: {
        value = std::clamp(value, 0, 16000);
        const int before = p->money;
        p->money = value;
        if (p == localplayer && value != before) hudmoney(value - before, 100);
        return audience::player;
    }
    case pv_armour:
        p->armor = value;
        return audience::everybody;
    case pv_deaths:
        p->deaths = value;
        return audience::everybody;
    case pv_giveitem:
        if (value < 1 || value >= itemtypecount) return audience::none;
        Titem::give(id, value, -1, -1);
        return audience::player;
    case pv_takeitems:
        if (value < 0 || value >= itemtypecount) return audience::none;
        takeitems(id, value);
        return audience::player;
    case pv_speed:
        value = std::clamp(value, 0, 200);
        p->speedmod = value - 100;
        return audience::player;
    case pv_maxhealth:
        value = std::clamp(value, 1, 250);
        p->maxhealth = value;
        p->health = value;
        return audience::player;
    default:
        return audience::none;
    }
}

} // namespace

int setplayer(int id, int kind, int value) {
    const audience to = apply(id, kind, value);
    // Giving and taking items may run entities and selections that remove
    // the player: a removed one is announced to nobody.
    Tpl* p = Tpl::get(id);
    if (hosting != 1 || to == audience::none || p == nullptr) return 0;
    const std::string m = wire::write(wire::playerdata{id, kind, value});
    if (to == audience::everybody)
        sendtojoined(m, 1);
    else if (p->con && p->net_mode == 1)
        sendtoplayer(id, m, 1);
    return 0;
}

int setpos(int id, int x, int y, int tileflag) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return 0;
    p->x = float(x);
    p->y = float(y);
    p->net_moved = 0;
    p->net_moved_x = 0;
    p->net_moved_y = 0;
    if (hosting == 1) {
        // The speed check measures the distance afresh from here.
        if (p->net_trace)
            p->net_trace->reset(0);
        else
            p->net_trace = Ttimer::set(0);
        sendtojoined(wire::write(wire::setpos{id, x, y}), 1);
    }
    // The position goes out before the tile is entered, so that a teleport
    // the tile sets off reaches the players after it and stays.
    p->tilepos(tileflag);
    return 0;
}

} // namespace fw
