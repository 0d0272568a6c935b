// Throws and launches: where a throw goes (projattack), the projectile made
// on every machine (fireprojectile), and the satchel charges set off by the
// secondary attack (removeplaced).
//
// The host trusts nothing a client says about a projectile: a launched type
// must be the launcher the player holds, a thrown one a throwable he carries
// a count of, and only then are the type's columns read; a direction that is
// not a number is refused, a start point far from the thrower moved onto
// him, and the distance held to the type's range. A launch a little early
// (up to 100 ms, the jitter of the link) is taken; earlier ones are dropped.
//
// Messages (after the id byte): 27 client: byte type, short x, short y,
// float dir, short flydist; host: byte thrower, then the same five. 56
// client: byte type; host: byte player, byte type.
#include "rules/projattack.h"
#include "rules/projattack_internal.h"

#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/hooks.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/items.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "rules/attack.h"
#include "rules/chat.h"
#include "wire/messages.h"
#include "world/freeline.h"
#include "world/particles.h"
#include "world/sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace fw {

namespace projectile {

bool distancethrow(int type) {
    return type == it_grenadelauncher || thrownitem(type);
}

bool thrownitem(int type) {
    switch (type) {
    case it_he:
    case it_flashbang:
    case it_smokegrenade:
    case it_flare:
    case it_gasgrenade:
    case it_molotov:
    case it_airstrike:
    case it_gutbomb:
    case it_satchel:
        return true;
    default:
        return false;
    }
}

bool radiothrow(int type) {
    return (type >= it_he && type <= it_flare) || type == it_gasgrenade || type == it_molotov ||
           type == it_airstrike;
}

bool silentthrow(int type) {
    return type == it_snowball || type == it_gutbomb || type == it_satchel;
}

bool launcher(int type) {
    return type == it_rpglauncher || type == it_rocketlauncher || type == it_grenadelauncher ||
           type == it_snowball;
}

float dsin(float deg) {
    return float(std::sin(double(deg) * std::numbers::pi / 180.0));
}
float dcos(float deg) {
    return float(std::cos(double(deg) * std::numbers::pi / 180.0));
}

bool remote(const Tpl& p) {
    return &p != localplayer && p.bot == 0;
}

void sendtoothers(int except, const std::string& message, int reliable) {
    playerlist.each([&](Tpl& q) {
        if (q.id == except || !q.con || q.net_mode != 1) return;
        sendtoplayer(q.id, message, reliable);
    });
}

} // namespace projectile

using namespace projectile;

namespace {

// The throw's distance: a bot throws at its target, a human as far as the
// mouse is from the middle of the screen (or a fixed distance); every other
// type flies its range.
int throwdistance(const Tpl& p, int type) {
    if (!distancethrow(type)) return itemrange[itemindex(type)];
    if (p.bot == 1) {
        const Tpl* target = Tpl::get(p.ai_target);
        if (target == nullptr) return 225;
        const double dx = double(target->x) - double(p.x), dy = double(target->y) - double(p.y);
        return truncint(std::sqrt(dx * dx + dy * dy));
    }
    if (cfg::grenademode != 0) return 225;
    const double dx = std::clamp(320 - mousex, -320, 320), dy = std::clamp(240 - mousey, -240, 240);
    return truncint(std::sqrt(dx * dx + dy * dy) - 12);
}

// The flame and smoke behind an RPG as it leaves the tube.
void backblast(const Tpl& p) {
    const float x = p.x, y = p.y, rot = p.rot;
    const auto drift = [&](Tp& s) {
        s.fx = dsin(rot + 180) * 0.25f;
        s.fy = -dcos(rot + 180) * 0.25f;
    };
    for (int i = 1; i <= 10; ++i) {
        const double jx = sys::rnd(-5, 5), jy = sys::rnd(-5, 5);
        Tp* front = Tp::Create(pt_smoke, x + dsin(rot) * 25 + float(jx), y - dcos(rot) * 25 + float(jy), 5);
        front->a = float(sys::rnd(0.8, 1.5));
        front->sx = float(sys::rnd(1, 1.4));
        front->rots = float(sys::rnd(-0.5, 0.5));
        float d = 15 + float(sys::rnd(-5, 5)) + float(i * 5);
        Tp* behind = Tp::Create(pt_smoke, x + dsin(rot + 195) * d, y - dcos(rot + 195) * d, 5);
        drift(*behind);
        behind->a = float(sys::rnd(0.3, 0.7));
        d = 15 + float(sys::rnd(-5, 5)) + float(i * 5);
        Tp* fire = Tp::Create(pt_fireglow, x + dsin(rot + 195) * d, y - dcos(rot + 195) * d, 5);
        fire->sx = float(sys::rnd(0.1, 0.5));
        drift(*fire);
        fire->a = float(sys::rnd(0.4, 1.3));
    }
    if (cfg::particles >= 4 && cfg::light > 0)
        Tp::CreateLight(pixelint(x), pixelint(y), 255, sys::rand(100, 255), 0, 120, 10);
}

// Message 27 `projectile`: from the host naming the thrower, from a client
// (thrower 0) his request.
std::string projectilemessage(int thrower, int type, int x, int y, float dir, int dist) {
    if (thrower != 0) return wire::write(wire::projectile{thrower, type, x, y, dir, dist});
    return wire::write(wire::projectileask{type, x, y, dir, dist});
}

// What the host checks before it makes a projectile that a client asked for
// or that a player of its own throws; false refuses. May move the start
// point onto the thrower and shorten the flight.
bool allowed(Tpl& p, int type, int& x, int& y, int& dist, int origin) {
    const bool thrown = thrownitem(type);
    if (!thrown) {
        if (hosting == 1 && remote(p)) {
            if (!launcher(type) || p.weapon == nullptr || p.weapon->typ != type || p.weapon->ammoin <= 0)
                return false;
            if (p.getweapon(type) == nullptr || !timerdue(p.firetimer, 100)) return false;
        } else if (origin == 1 && (&p == localplayer || p.bot == 1)) {
            if (p.weapon == nullptr || p.weapon->ammoin <= 0) {
                if (p.reload == 0) {
                    playsoundat(snd_wempty, pixelint(p.x), pixelint(p.y), 1, 0);
                    resettimer(p.firetimer, 1000);
                }
                return false;
            }
        }
    } else if (hosting == 1) {
        if (Titem::counttypeatplayer(p.id, type) <= 0 || Titem::counttypeammoinatplayer(p.id, type) <= 0)
            return false;
    }
    if (hosting == 1 && (thrown || remote(p))) {
        if (std::fabs(double(x) - double(p.x)) > 32 || std::fabs(double(y) - double(p.y)) > 32) {
            x = pixelint(p.x);
            y = pixelint(p.y);
        }
        dist = std::min(dist, itemrange[itemindex(type)]);
    }
    return true;
}

} // namespace

int projattack(Tpl& player, int origin) {
    Tpl& p = player;
    if (p.weapon == nullptr || !timerdue(p.firetimer, 0)) return 0;
    if (hosting == 1 || &p == localplayer) {
        if (p.reload != 0) return 0;
    }
    const int type = p.weapon->typ;
    const int dist = std::min(throwdistance(p, type), maxthrow);
    const double rot = double(p.rot);
    const double rad = rot * std::numbers::pi / 180.0;
    fireprojectile(p.id, type, truncint(double(p.x) + std::sin(rad) * 10),
                   truncint(double(p.y) - std::cos(rad) * 10), p.rot, dist, origin);
    return 0;
}

int fireprojectile(int id, int type, int x, int y, float dir, int dist, int origin) {
    dist = std::max(0, dist);
    Tpl* p = Tpl::get(id);
    if (p == nullptr || p->team <= 0 || p->health <= 0 || !std::isfinite(dir)) return 0;
    if (origin == 1 && !allowed(*p, type, x, y, dist, origin)) return 0;
    dist = std::min(dist, maxthrow);

    Tpro* made = Tpro::add(-1, type, id);
    if (made == nullptr) return 0;
    made->x = float(x);
    made->y = float(y);
    made->dir = dir;
    made->flydist = dist;
    // Kept now: the radio line and the reload below may end the projectile
    // or its thrower.
    const int px = pixelint(made->x), py = pixelint(made->y), flydist = made->flydist;

    if (radiothrow(type) || silentthrow(type)) {
        p->knifeslash = 8;
        playsoundat(snd_knifeslash, pixelint(p->x), pixelint(p->y), 1, 0);
        resettimer(p->firetimer, 1000);
        Titem::removeone(id, type);
        if (radiothrow(type) && msgvisible(id, localid(), 3, "12") == 1) {
            chatmsg(id, 3, "12", 0, 0);
            if ((p = Tpl::get(id)) == nullptr) return 0;
        }
    } else if (p->weapon != nullptr) {
        if (type == it_rpglauncher) {
            backblast(*p);
            p->recoil = float(itemrecoil[47]) + float(sys::rnd(0, 1));
        }
        made->rot = dir;
        playsoundat(itemsound[itemindex(type)], pixelint(p->x), pixelint(p->y), 1, 0);
        resettimer(p->firetimer, itemrate[itemindex(type)] * 40);
        if (p->weapon->ammoin > 0) p->decammo();
        if (p == localplayer && p->weapon != nullptr && p->weapon->ammoin <= 0 && p->weapon->ammo > 0) {
            reload(id, 1, 1);
            if (Tpl::get(id) == nullptr) return 0;
        }
    }

    if (origin != 1) return 0;
    if (hosting == 1) {
        sendtoothers(id, projectilemessage(id, type, px, py, dir, flydist), 1);
        callhook("attack", {id});
    } else {
        sendtoserver(projectilemessage(0, type, px, py, dir, flydist), 1);
    }
    return 0;
}

int removeplaced(int id, int type, int origin) {
    if (Tpl::get(id) == nullptr || type != it_satchel) return 0;
    if (hosting == 1) {
        // Noted first: each charge's blast may set off or take others.
        std::vector<int> charges;
        const auto note = [&](Tpro& pr) {
            if (pr.player == id && pr.typ == it_satchel) charges.push_back(pr.id);
        };
        projlist.each(note);
        groundprojlist.each(note);
        for (int charge : charges) Tpro::remove(charge, id);
        if (Tpl::get(id) == nullptr) return 0;
        sendtojoined(wire::write(wire::weaponimpulse{id, type}), 1);
    } else if (origin == 1) {
        sendtoserver(wire::write(wire::weaponimpulseask{type}), 1);
    }
    return 0;
}

} // namespace fw
