// The local player turns to the mouse and moves by the held keys; the
// movement then travels: a client sends its own moves to the server at the
// rate of the `connection` setting, the server relays every player's moves
// to the joined players, near ones every frame and far ones every third.
//
// A pending move is the state net_moved (1 ran, 2 walked) and net_rotated,
// kept until a send clears it: a client that is not yet due to send folds
// a later turn into the same message (13 or 14 carry both).
#include "game/localcontrol.h"

#include "base/angles.h"
#include "base/framestate.h"
#include "base/state.h"
#include "core/binds.h"
#include "core/hooks.h"
#include "core/settings.h"
#include "game/items.h"
#include "game/netsend.h"
#include "game/player.h"
#include "wire/messages.h"
#include "world/map.h"

#include <cmath>
#include <cstdint>

namespace fw {

namespace {

constexpr double radtodeg = 180.0 / M_PI;

// A position as a whole number: truncated, and held to the int range so a
// stray value never reaches an undefined conversion.
int whole(float v) {
    if (!(v > -2147483648.0f)) return v > 0 ? INT32_MAX : INT32_MIN; // NaN too
    if (!(v < 2147483648.0f)) return INT32_MAX;
    return int(v);
}

// The server's form names the player; a client's (player 0) is about itself.
template <wire::msg Id> std::string posmessage(int player, int x, int y) {
    if (player != 0) return wire::write(wire::pos<Id>{player, x, y});
    return wire::write(wire::posask<Id>{x, y});
}
template <wire::msg Id> std::string posrotmessage(int player, int x, int y, float rot) {
    if (player != 0) return wire::write(wire::posrot<Id>{player, x, y, rot});
    return wire::write(wire::posrotask<Id>{x, y, rot});
}

// The message that carries p's pending movement: 13/14 when it moved and
// turned, 10/11 when it only moved, 12 when it only turned; 0 for none.
int pendingmessage(const Tpl& p) {
    const bool walked = p.net_moved == 2;
    if (p.net_moved > 0) return p.net_rotated > 0 ? (walked ? 14 : 13) : (walked ? 11 : 10);
    return p.net_rotated == 1 ? 12 : 0;
}

void clearpending(Tpl& p) {
    p.net_moved = 0;
    p.net_rotated = 0;
    p.net_moved_x = 0;
    p.net_moved_y = 0;
}

// The server: every player's pending movement goes to the other joined
// players; far ones get it only in every third frame of movement.
void relaymoves() {
    playerlist.each([](Tpl& p) {
        if (p.net_moved <= 0 && p.net_rotated <= 0) return;
        p.net_fwd = p.net_fwd + 1 >= 3 ? 0 : p.net_fwd + 1;
        const int msgid = pendingmessage(p);
        if (msgid != 0) {
            const std::string msg = movemessage(msgid, p.id, whole(p.x), whole(p.y), p.rot);
            playerlist.each([&](Tpl& q) {
                if (&q == &p || !q.con || q.net_mode != 1) return;
                if (p.net_fwd == 0 || (std::fabs(q.x - p.x) < 420 && std::fabs(q.y - p.y) < 340))
                    sendplayer(q.id, msg, 0);
            });
        }
        clearpending(p);
    });
}

// A client: its own player's movement, at most as often as `connection`
// allows; a spectator's view centre once a second instead.
void sendownmoves(Tpl& p) {
    if (p.team > 0 && p.health > 0) {
        if (p.net_moved <= 0 && p.net_rotated <= 0) return;
        ++p.net_fw;
        const bool due = cfg::connection == 2 || (cfg::connection == 1 && p.net_fw > 1) || (cfg::connection == 0 && p.net_fw > 2);
        if (!due) return;
        p.net_fw = 0;
        if (const int msgid = pendingmessage(p)) sendserver(movemessage(msgid, 0, whole(p.x), whole(p.y), p.rot), 0);
        clearpending(p);
    } else if (secondtick != 0) {
        sendserver(specposmessage(viewx + 320, viewy + 240), 0);
    }
}

} // namespace

std::string movemessage(int msgid, int id, int x, int y, float rot) {
    using wire::msg;
    switch (static_cast<msg>(msgid)) {
    case msg::posrun:
        return posmessage<msg::posrun>(id, x, y);
    case msg::poswalk:
        return posmessage<msg::poswalk>(id, x, y);
    case msg::rot:
        return id != 0 ? wire::write(wire::rot{id, rot}) : wire::write(wire::rotask{rot});
    case msg::posrotrun:
        return posrotmessage<msg::posrotrun>(id, x, y, rot);
    case msg::posrotwalk:
        return posrotmessage<msg::posrotwalk>(id, x, y, rot);
    default:
        return std::string();
    }
}

std::string specposmessage(int x, int y) {
    return wire::write(wire::specposask{x, y});
}

int hookmove(const Tpl& p, int walk) {
    callhook("move", {p.id, whole(p.x), whole(p.y), walk});
    return 0;
}

void localaim() {
    Tpl* p = localplayer;
    if (p == nullptr) return;
    const double dx = double(mousex) + viewx - p->x;
    const double dy = double(p->y) - (double(mousey) + viewy);
    if (!(std::fabs(dx) > 2 || std::fabs(dy) > 2)) return;
    p->rot = float(std::atan2(dx, dy) * radtodeg);
    if (std::fabs(p->net_rotsent - p->rot) > 0.5f) {
        p->net_rotsent = p->rot;
        p->net_rotated = 1;
    }
}

void localmove() {
    Tpl* p = localplayer;
    if (p == nullptr) return;
    if (heldforward + heldback + heldleft + heldright == 0) return;

    float speed = 2.0f;
    if (p->weapon != nullptr && p->weapon->typ >= 0 && p->weapon->typ < itemtypecount)
        speed += itemspeed[size_t(p->weapon->typ)];
    if (p->flag == 1) speed -= 0.5f;
    speed += float(p->speedmod) / 10.0f;
    if (!(speed > 0)) speed = 0;
    speed = speed * 1.2f * frametime;

    int dx = 0, dy = 0;
    if (cfg::relativemovement == 0) {
        // With both keys of a pair held, the one pressed last wins.
        if (lastvertical == 0)
            dy = heldforward != 0 ? -10 : heldback != 0 ? 10 : 0;
        else
            dy = heldback != 0 ? 10 : heldforward != 0 ? -10 : 0;
        if (lasthorizontal == 0)
            dx = heldleft != 0 ? -10 : heldright != 0 ? 10 : 0;
        else
            dx = heldright != 0 ? 10 : heldleft != 0 ? -10 : 0;
    } else {
        const auto add = [&](double angle) {
            dx = int(dx + std::sin(angle * degtorad) * 10);
            dy = int(dy - std::cos(angle * degtorad) * 10);
        };
        const double r = std::isfinite(p->rot) ? std::fmod(double(p->rot), 360.0) : 0.0;
        if (heldforward != 0) add(r);
        if (heldback != 0) add(r + 180);
        if (heldleft != 0) add(r + 270);
        if (heldright != 0) add(r + 90);
    }
    // Opposite keys cancel: there is no direction to go in.
    if (dx == 0 && dy == 0) return;

    const double m = std::atan2(double(dx), double(-dy));
    const bool walk = heldspeed != 0;
    const double step = walk ? speed / 2.0 : speed;
    const float oldx = p->x, oldy = p->y;
    p->move(float(p->x + std::sin(m) * step), float(p->y - std::cos(m) * step), walk ? 0 : 1, 1);
    if (localplayer != p) return; // a tile entered on the way may have freed him
    if (p->x == oldx && p->y == oldy) return;
    if (p->net_moved == 0) {
        p->net_moved_x = whole(oldx);
        p->net_moved_y = whole(oldy);
    }
    p->net_moved = walk ? 2 : 1;
    p->net_idletimer = 0;
    if (hosting != 0) hookmove(*p, p->net_moved - 1);
}

void sendmoves() {
    if (hosting != 0) {
        relaymoves();
    } else if (localplayer != nullptr) {
        sendownmoves(*localplayer);
    }
}

} // namespace fw
