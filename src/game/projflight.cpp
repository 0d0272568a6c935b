// Projectiles in flight: thrown ones bounce off walls five pixels a frame and
// land by type; launched ones fly ten pixels a frame (the gut bomb four) and
// go off at the first wall, living player in a team other than the owner,
// living hostage or living object they touch.
//
// Steps are whole pixels a frame, never scaled by the frame time, so every
// machine computes the same path. A bounce undoes the step by putting the
// position back as it was (subtracting the step again could land a rounding
// off a tile's edge, inside the wall); then each axis is tried alone and the
// blocked one turns round. A thrown projectile therefore never ends a frame
// in a wall it did not start in.
//
// What arrives from peers and scripts is made safe here, on every machine
// alike: a projectile whose position or direction is not a finite number is
// dropped without effect, and no flight is longer than its type's range.
#include "game/projectiles.h"
#include "game/projectiles_internal.h"

#include "base/state.h"
#include "base/timer.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/dynobj.h"
#include "game/gamerules.h"
#include "game/hostages.h"
#include "game/itemmedia.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "platform/sys.h"
#include "world/freeline.h"
#include "world/particles.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fw {

using namespace proj;

namespace {

float offset() {
    return float(sys::rand(-1, 1));
}

// Moves the projectile from the flight to the ground, where it stays put.
void toground(Tpro& p) {
    const auto keep = projlist.share(&p);
    if (!keep) return;
    projlist.free(&p);
    groundprojlist.add(keep);
}

void bounce(Tpro& p) {
    Tp* s = Tp::Create(pt_muzzleflash, p.x, p.y, -1);
    s->a = float(sys::rnd(0.4, 0.7));
    s->sx = float(sys::rnd(0.4, 0.8));
    s->rot = float(sys::rand(1, 360));
    play(snd_gbounce, p.x, p.y);
}

void throwntrail(const Tpro& p) {
    if (cfg::particles <= 1) return;
    if (p.typ == it_molotov) {
        Tp* f = Tp::Create(pt_fireglow, p.x + offset(), p.y + offset(), int(sys::rnd(2, 4)));
        f->sx = float(sys::rnd(0.1, 0.3));
        f->fx = float(sys::rnd(-0.5, 0.5));
        f->fy = float(sys::rnd(-0.5, 0.5));
        f->a = float(sys::rnd(0.4, 1.0));
        return;
    }
    Tp* s = Tp::Create(pt_smoke, p.x + offset(), p.y + offset(), -1);
    s->a = float(sys::rnd(0.1, 0.3));
    s->sx = float(sys::rnd(0.2, 0.5));
}

// Where a thrown projectile comes down once its flight is used up.
void land(Tpro& p) {
    const int x = pixelint(p.x), y = pixelint(p.y);
    switch (p.typ) {
    case it_he:
    case it_flashbang:
        p.time = 10;
        play(snd_gbounce, p.x, p.y);
        toground(p);
        break;
    case it_smokegrenade:
    case it_gasgrenade:
        p.time = 30;
        play(snd_gsmoke, p.x, p.y);
        toground(p);
        Tpro::luahook(p.player, p.typ, x, y);
        break;
    case it_flare:
        if (hosting != 1) {
            // The host's message 52 puts it on the ground here.
            release(p);
            break;
        }
        p.time = 60;
        toground(p);
        p.groundinit();
        Tpro::luahook(p.player, p.typ, x, y);
        if (listed(p)) Tpro::spawngroundprojectile(p.player, p.typ, p.id, x, y, 60);
        break;
    case it_molotov:
        p.time = 20;
        toground(p);
        Tp::explosion(x, y, 45, 5.0f);
        play(snd_glass[sys::rand(0, 2)], p.x, p.y);
        gamerules.explosion(x, y, 120, 151.5f * cfg::mp_damagefactor, p.player, p.typ, 0, 0);
        if (listed(p)) Tpro::luahook(p.player, p.typ, x, y);
        break;
    case it_grenadelauncher:
        Tp::explosion(x, y, 40, 5.0f);
        gamerules.explosion(x, y, 100, float(itemdmg[it_grenadelauncher]) * cfg::mp_damagefactor, p.player, p.typ,
                            0, 0);
        if (listed(p)) Tpro::luahook(p.player, p.typ, x, y);
        release(p);
        break;
    case it_airstrike:
        p.time = 7;
        play(snd_airstrike, p.x, p.y);
        toground(p);
        break;
    case it_satchel:
        p.time = 100;
        toground(p);
        break;
    default:
        break;
    }
}

void flythrown(Tpro& p) {
    if (p.flydist <= 0) {
        land(p);
        return;
    }
    throwntrail(p);
    float sx = dsin(p.dir), sy = -dcos(p.dir);
    for (int i = 0; i < 5; ++i) {
        const float ox = p.x, oy = p.y;
        p.x += sx;
        p.y += sy;
        if (wallat(p.x, p.y)) {
            p.x = ox;
            p.y = oy;
            p.x += sx;
            if (wallat(p.x, p.y)) {
                p.x = ox;
                sx = -sx;
                p.dir = stepdir(sx, sy);
            }
            p.y += sy;
            if (wallat(p.x, p.y)) {
                p.y = oy;
                sy = -sy;
                p.dir = stepdir(sx, sy);
            }
            bounce(p);
            if (p.typ == it_molotov) {
                p.flydist = 0;
                break;
            }
        }
        if (--p.flydist <= 0) break;
    }
    p.rot += 15;
    if (p.rot >= 360) p.rot -= 360;
    drawat(p, p.typ == it_grenadelauncher ? grenadeimg : heldordropped(p.typ));
    if ((p.typ == it_he || p.typ == it_flashbang) && p.detonate &&
        clocksub(clockms, p.detonate->time) >= 1500) {
        p.time = 10;
        toground(p);
    }
}

// The living players in a team other than the owner, and the living
// hostages, whose boxes a launched projectile can reach in this frame's
// steps: gathered once a frame, since nothing changes them while it steps.
struct reachable {
    std::vector<const Tpl*> players;
    std::vector<const Thostage*> hostages;
};

void gather(const Tpro& p, int steps, reachable& r) {
    const float reach = 20.0f + float(steps);
    r.players.clear();
    r.hostages.clear();
    playerlist.each([&](Tpl& v) {
        if (v.health > 0 && v.team > 0 && v.id != p.player && std::fabs(v.x - p.x) < reach &&
            std::fabs(v.y - p.y) < reach)
            r.players.push_back(&v);
    });
    hostagelist.each([&](Thostage& h) {
        if (h.health > 0 && std::fabs(h.x - p.x) < reach && std::fabs(h.y - p.y) < reach)
            r.hostages.push_back(&h);
    });
}

// What the point of a launched projectile runs into: a wall, a player or a
// hostage closer than 20 pixels on both axes, or a living object's rectangle.
bool hitsomething(const Tpro& p, const reachable& r) {
    if (wallat(p.x, p.y)) return true;
    for (const Tpl* v : r.players)
        if (std::fabs(v->x - p.x) < 20 && std::fabs(v->y - p.y) < 20) return true;
    for (const Thostage* h : r.hostages)
        if (std::fabs(h->x - p.x) < 20 && std::fabs(h->y - p.y) < 20) return true;
    if (Tdoc::checkpointcollision(pixelint(p.x), pixelint(p.y)) != 1) return false;
    for (int oid : dochitlist) {
        const Tdo* o = dolist.get(oid);
        if (o != nullptr && o->health > 0) return true;
    }
    return false;
}

void straighttrail(const Tpro& p, int step) {
    if ((p.typ == it_rpglauncher && step % 3 == 1) || (p.typ == it_rocketlauncher && step % 4 == 1)) {
        Tp* s = Tp::Create(pt_smoke, p.x + offset(), p.y + offset(), -1);
        s->a = float(p.typ == it_rpglauncher ? sys::rnd(0.4, 0.8) : sys::rnd(0.2, 0.5));
        s->sx = float(sys::rnd(0.4, 0.7));
        s->fx = float(sys::rnd(-0.2, 0.2));
        s->fy = float(sys::rnd(-0.2, 0.2));
        const float grey = float(sys::rand(30, 100));
        s->col[0] = s->col[1] = s->col[2] = grey;
    } else if (p.typ == it_gutbomb && cfg::gore > 0 && step % 5 == 1) {
        Tp::matp(3, pixelint(p.x), pixelint(p.y), pixelint(p.rot + float(sys::rand(160, 200))), 2.0f);
    }
}

// A launched projectile goes off where it stopped.
void impact(Tpro& p) {
    const int x = pixelint(p.x), y = pixelint(p.y);
    const float damage = wholedamage(p.typ);
    switch (p.typ) {
    case it_rpglauncher:
    case it_rocketlauncher:
        Tp::explosion(x, y, 100, 0.4f);
        gamerules.explosion(x, y, 120, damage, p.player, p.typ, 0, 0);
        break;
    case it_snowball:
        play(snd_flesh[0], p.x, p.y);
        for (int i = 0; i < 10; ++i) Tp::Create(pt_fragment, p.x, p.y, -1);
        gamerules.explosion(x, y, 30, damage, p.player, p.typ, 1, 0);
        break;
    case it_gutbomb:
        play(snd_zmhit, p.x, p.y);
        play(snd_flesh[1], p.x, p.y);
        if (cfg::gore > 0) {
            Tp::groundblood(x, y, -1, -1, -1);
            Tp::Create(pt_bloodpool, p.x, p.y, -1);
            for (int i = 0; i < 10; ++i) {
                Tp::sprayblood(x, y, sys::rand(1, 360), -1, -1, -1);
                Tp::matp(3, x, y, sys::rand(1, 360), 2.0f);
            }
        }
        gamerules.explosion(x, y, 70, damage, p.player, p.typ, 0, 0);
        break;
    default:
        break;
    }
    if (!listed(p)) return; // the blast kicked its owner, which took it already
    Tpro::luahook(p.player, p.typ, x, y);
    if (!listed(p)) return;
    Tpro::remove(p.id, p.player);
    release(p);
}

void flystraight(Tpro& p) {
    const float sx = dsin(p.dir), sy = -dcos(p.dir);
    const int steps = p.typ == it_gutbomb ? 4 : 10;
    // A flight ended from outside (message 41) goes off where it is.
    bool stopped = p.flydist <= 0;
    reachable near; // allocates only when someone is within reach
    if (!stopped) gather(p, steps, near);
    for (int i = 1; !stopped && i <= steps; ++i) {
        straighttrail(p, i);
        p.x += sx;
        p.y += sy;
        stopped = hitsomething(p, near);
        if (--p.flydist <= 0) stopped = true;
    }
    if (!stopped) {
        if (p.typ == it_rpglauncher)
            drawat(p, rpgimg);
        else if (p.typ == it_rocketlauncher)
            drawat(p, rocketimg);
        else
            drawat(p, itemimage[itemindex(p.typ)]);
        return;
    }
    impact(p);
}

} // namespace

void Tpro::draw_flying() {
    projlist.each([](Tpro& p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.dir)) {
            release(p);
            return;
        }
        p.flydist = std::min(p.flydist, itemrange[itemindex(p.typ)]);
        if (thrown(p.typ))
            flythrown(p);
        else if (straight(p.typ))
            flystraight(p);
    });
}

} // namespace fw
