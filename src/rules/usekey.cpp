// The use key. Pressed here it looks at the three points 0, 16 and 32
// pixels ahead of the player and takes the first thing it finds on a point's
// tile: a hostage, the planted bomb, a use button, one's own supply building.
// The host acts at once and tells everybody; a client asks the server, which
// checks the request again against its own world before it acts.
//
// Every tile and id here may come from a peer or a script: a tile is checked
// against the map before any grid or entity is read, a facing that is not a
// number looks at the player's own tile only, and a use button's minimum
// interval holds whoever asks. Hostages, triggers and hooks can free the
// player, so he is looked up again by id after each.
//
// Message 26 (after the id byte): client: byte mode, int a, short b,
// short c; host: byte player, then the same four fields.
#include "rules/actions.h"

#include "base/state.h"
#include "base/timer.h"
#include "core/hooks.h"
#include "core/media.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/player.h"
#include "net/hudlinks.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "rules/round.h"
#include "wire/messages.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/sound.h"

#include <cmath>
#include <numbers>

namespace fw {

namespace {

constexpr int supplymenu = 61, supersupplymenu = 62;
constexpr float hostagereach = 64; // a client's hostage request, pixels
constexpr float defusereach = 64;  // a client's defuse request, on each axis
constexpr float buttonreach = 45;  // a client's button or supply request
constexpr int lookstep = 16;       // pixels between the points ahead

// Message 26 `use`: from the host naming the player, from a client (id 0)
// his request.
std::string usemessage(int id, int mode, int a, int b, int c) {
    return id != 0 ? wire::write(wire::use{id, mode, a, b, c}) : wire::write(wire::useask{mode, a, b, c});
}

// The straight distance between a player and a point, in doubles so that no
// position can overflow it; a position that is no number is never near.
double reach(const Tpl& p, double x, double y) {
    const double d = std::hypot(double(p.x) - x, double(p.y) - y);
    return std::isnan(d) ? INFINITY : d;
}

bool alive(const Tpl& p) {
    return p.health > 0 && p.team > 0;
}

// The team rule of a use button: 0 anyone, 1 team 1, 2 the team-2 side;
// a rule the map made up admits nobody.
bool admits(int rule, int team) {
    return rule == 0 || (rule == 1 && team == 1) || (rule == 2 && team >= 2);
}

// The use button on a tile of the map that is still pressable by the team:
// a Trigger_Use in its start state.
Te* buttonat(int tx, int ty, int team) {
    if (inmap(tx, ty) != 1 || mapentity.get(tx, ty) != 1) return nullptr;
    Te* e = Te::get(tx, ty);
    if (e == nullptr || e->typ != ent_trigger_use || e->state != 0 || !admits(e->ints[2], team))
        return nullptr;
    return e;
}

// A button with a minimum interval rests until it has passed since the
// last press.
bool rested(const Te& e) {
    return e.ints[3] <= 0 || timerdue(e.timer, 0);
}

// The host presses a button: its interval starts, its targets run and the
// hook hears of it. The targets may free the entity itself, so nothing of it
// is read after they ran.
void press(int id, Te& e) {
    const int tx = e.x, ty = e.y;
    if (e.ints[3] > 0) resettimer(e.timer, e.ints[3]);
    e.triggerentities(1);
    callhook("usebutton", {id, tx, ty});
}

// The first living hostage standing on the tile.
Thostage* hostageat(int tx, int ty) {
    Thostage* found = nullptr;
    hostagelist.each([&](Thostage& h) {
        if (h.health > 0 && pixeltile(h.x) == tx && pixeltile(h.y) == ty) {
            found = &h;
            return false;
        }
        return true;
    });
    return found;
}

// The first supply building on the tile, of anybody.
Tdo* supplyat(int tx, int ty) {
    if (inmap(tx, ty) != 1) return nullptr;
    Tdo* found = nullptr;
    dolist.each([&](Tdo& o) {
        if ((o.typ == do_supply || o.typ == do_supersupply) && pixeltile(o.x) == tx &&
            pixeltile(o.y) == ty) {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

bool bombat(int tx, int ty) {
    return bombplanted() && inmap(tx, ty) == 1 && Titem::getattile(tx, ty, it_plantedbomb) == 1;
}

// The defuse starts: with a kit (`kit` not 0) it is the shorter one.
void startdefuse(Tpl& p, int kit) {
    p.proc = kit != 0 ? 3 : 2;
    resettimer(p.proctimer, 0);
    playsoundat(snd_c4disarm, pixelint(p.x), pixelint(p.y), 1.0f, 0);
}

void opensupply(int tx, int ty, int typ) {
    usetilex = tx;
    usetiley = ty;
    if (hudlinks.openmenu) hudlinks.openmenu(typ == do_supply ? supplymenu : supersupplymenu);
    menuopen += 1;
}

struct found {
    int mode = use_nothing, a = 0, b = 0, c = 0;
};

// What the point's tile offers the player, in the order of the use key's
// priorities; on the host it is done at once. Mode 0 when nothing is there;
// `menu` true when a supply menu opened here, which is nobody else's
// business.
found lookat(int id, int tx, int ty, bool& menu) {
    found f;
    Tpl* p = Tpl::get(id);
    if (p == nullptr || inmap(tx, ty) != 1) return f;
    if (p->team == 2) {
        if (Thostage* h = hostageat(tx, ty)) {
            f.mode = h->follow == id ? use_hostagestop : use_hostagefollow;
            f.a = h->id;
            if (hosting == 1) Thostage::use(id, f.a, f.mode == use_hostagefollow ? Thostage::use_follow : Thostage::use_stand);
            if (Thostage* again = Thostage::get(f.a)) f.b = again->used;
            return f;
        }
        if (bombat(tx, ty) && p->proc == 0 && p->reload == 0) {
            f = {use_defuse, p->defuse, tx, ty};
            startdefuse(*p, p->defuse);
            return f;
        }
    }
    if (Te* e = buttonat(tx, ty, p->team); e != nullptr && (hosting != 1 || rested(*e))) {
        f = {use_button, 0, tx, ty};
        if (hosting == 1) press(id, *e);
        return f;
    }
    if (p == localplayer) {
        Tdo* o = supplyat(tx, ty);
        if (o != nullptr && o->player == id) {
            opensupply(tx, ty, o->typ);
            menu = true;
        }
    }
    return f;
}

// The use key pressed by a living player in a team.
void usekey(int id) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || !alive(*p)) return;
    const double x = p->x, y = p->y;
    const double rad = double(p->rot) * std::numbers::pi / 180.0;
    const bool facing = std::isfinite(rad);
    found f;
    for (int i = 0; i <= 2 && f.mode == use_nothing; ++i) {
        // Without a facing there is no "ahead": only the player's own tile.
        if (i > 0 && !facing) break;
        const double px = i == 0 ? x : x + std::sin(rad) * lookstep * i;
        const double py = i == 0 ? y : y - std::cos(rad) * lookstep * i;
        bool menu = false;
        f = lookat(id, pixeltile(float(px)), pixeltile(float(py)), menu);
        if (menu) return;
    }
    if (Tpl::get(id) == nullptr) return;
    if (hosting == 1) {
        sendtojoined(usemessage(id, f.mode, f.a, f.b, f.c), 1);
        callhook("use", {id, f.mode, f.a, f.b, f.c});
    } else {
        sendtoserver(usemessage(0, f.mode, f.a, f.b, f.c), 1);
    }
}

// The host checks a request against its own world; true when it was
// carried out, with the values everybody is told in a, b, c.
bool hostuse(int id, int& mode, int& a, int& b, int& c) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return false;
    switch (mode) {
    case use_hostagefollow:
    case use_hostagestop: {
        const Thostage* h = Thostage::get(a);
        if (h == nullptr || h->health <= 0 || p->health <= 0 || p->team != 2 ||
            reach(*p, h->x, h->y) > hostagereach)
            return false;
        // What the hostage does depends on whom it follows now, not on what
        // the client thought.
        mode = h->follow == id ? use_hostagestop : use_hostagefollow;
        Thostage::use(id, a, mode == use_hostagefollow ? Thostage::use_follow : Thostage::use_stand);
        const Thostage* again = Thostage::get(a);
        b = again != nullptr ? again->used : 0;
        c = 0;
        return true;
    }
    case use_defuse: {
        if (!bombat(b, c) || p->health <= 0 || p->team != 2) return false;
        const double cx = double(b) * tilesize + 16, cy = double(c) * tilesize + 16;
        if (!(std::fabs(double(p->x) - cx) < defusereach && std::fabs(double(p->y) - cy) < defusereach))
            return false;
        a = p->defuse;
        startdefuse(*p, a);
        return true;
    }
    case use_button: {
        Te* e = buttonat(b, c, p->team);
        if (e == nullptr || !alive(*p) || !rested(*e) ||
            !(reach(*p, double(b) * tilesize + 16, double(c) * tilesize + 16) < buttonreach))
            return false;
        press(id, *e);
        // Nobody else learns of a press: its targets tell what they do.
        return false;
    }
    case use_supply: {
        Tdo* o = supplyat(b, c);
        if (o == nullptr || o->player != id || a < 1 || a > 9 ||
            !(reach(*p, double(o->x) + 16, double(o->y) + 16) < buttonreach))
            return false;
        o->mode = a;
        return true;
    }
    default:
        return false;
    }
}

// A client replays what the server did.
void replay(int id, int mode, int a, int b, int c) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return;
    switch (mode) {
    case use_hostagefollow:
    case use_hostagestop:
        if (Thostage* h = Thostage::get(a); h != nullptr && h->health > 0) {
            h->used = b;
            Thostage::use(id, a, mode == use_hostagefollow ? Thostage::use_follow : Thostage::use_stand);
        }
        break;
    case use_defuse:
        if (p->health > 0) startdefuse(*p, a);
        break;
    case use_supply:
        if (Tdo* o = supplyat(b, c); o != nullptr && a >= 1 && a <= 9) o->mode = a;
        break;
    default:
        break;
    }
}

} // namespace

int use(int id, int mode, int a, int b, int c, int send) {
    if (Tpl::get(id) == nullptr) return 0;
    if (send == 1 && mode == use_nothing) {
        usekey(id);
        return 0;
    }
    if (hosting != 1) {
        // Asked here, only a supply menu's choice goes to the server.
        if (send == 1) {
            if (mode == use_supply) sendtoserver(usemessage(0, mode, a, b, c), 1);
        } else {
            replay(id, mode, a, b, c);
        }
        return 0;
    }
    if (hostuse(id, mode, a, b, c) && Tpl::get(id) != nullptr) sendtojoined(usemessage(id, mode, a, b, c), 1);
    if (Tpl::get(id) != nullptr) callhook("use", {id, mode, a, b, c});
    return 0;
}

} // namespace fw
