// Projectiles lying on the ground: the fuses of HE and Flashbang (1800 ms
// after the throw on every machine, so no message ends them), the smoke and
// gas clouds, the fire of a Molotov Cocktail, the burning flare with its
// light, the smoking air-strike marker and the waiting satchel charge.
//
// Gas and fire hurt every third 100 ms tick, on the host only, and the host
// alone counts the seconds each projectile has left; a client's ground
// projectiles end through messages 41 and 55. A hit, a hostage's damage or
// the hook may kick the owner, whose projectiles then go, this one among
// them: after each such call the walk asks whether it is still listed.
#include "game/projectiles.h"
#include "game/projectiles_internal.h"

#include "base/framestate.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/gamerules.h"
#include "game/hostages.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "platform/sys.h"
#include "world/freeline.h"
#include "world/lighting/smartlighting.h"
#include "world/particles.h"
#include "world/screenfx.h"

#include <algorithm>
#include <cmath>

namespace fw {

using namespace proj;

namespace {

// The distance between the whole-pixel points of two positions.
double wholedistance(float x1, float y1, float x2, float y2) {
    const double dx = double(pixelint(x1)) - pixelint(x2), dy = double(pixelint(y1)) - pixelint(y2);
    return std::sqrt(dx * dx + dy * dy);
}

bool fusedone(const Tpro& p) {
    return p.detonate && clocksub(clockms, p.detonate->time) >= 1800;
}

// A Flashbang going off whitens the local player's screen when he is alive
// in a team and sees the spot: fully up close, a little further away.
void blind(const Tpro& p) {
    const Tpl* lp = localplayer;
    if (lp == nullptr || lp->health <= 0 || lp->team <= 0) return;
    const double dx = std::fabs(double(lp->x) - p.x), dy = std::fabs(double(lp->y) - p.y);
    if (!(dx < 640 && dy < 480)) return;
    if (freeline(float(pixelint(lp->x)), float(pixelint(lp->y)), float(pixelint(p.x)), float(pixelint(p.y)),
                 2.0f, 0) != 1)
        return;
    flashalpha = std::min(1.0f, flashalpha + (dx < 325 && dy < 245 ? 1.0f : 0.3f));
}

void explodehe(Tpro& p) {
    const int x = pixelint(p.x), y = pixelint(p.y);
    Tp::explosion(x, y, 100, 5.0f);
    gamerules.explosion(x, y, 180, float(itemdmg[it_he]) * cfg::mp_damagefactor, p.player, it_he, 0, 0);
    if (!listed(p)) return;
    Tpro::luahook(p.player, it_he, x, y);
    release(p);
}

void explodeflash(Tpro& p) {
    const int x = pixelint(p.x), y = pixelint(p.y);
    Tpro::luahook(p.player, it_flashbang, x, y);
    if (!listed(p)) return;
    blind(p);
    play(snd_gflash, p.x, p.y);
    Tp* cloud = Tp::Create(pt_decal, p.x, p.y, -1);
    const float grey = float(sys::rand(25, 75));
    cloud->col[0] = cloud->col[1] = cloud->col[2] = grey;
    cloud->a = 5.0f;
    cloud->rot = float(sys::rnd(0, 360));
    cloud->sx = cloud->sy = 0.7f;
    Tp* flash = Tp::Create(pt_muzzleflash, p.x, p.y, -1);
    flash->a = 2.0f;
    flash->sx = 0.6f;
    flash->col[0] = flash->col[1] = flash->col[2] = 255;
    if (cfg::particles >= 4 && fw::cfg::light > 0) Tp::CreateLight(x, y, 255, 255, 255, 100, 2);
    release(p);
}

void smoke(const Tpro& p) {
    if (ms100tick == 0) return;
    if (cfg::particles <= 2) {
        // One lasting cloud per grenade, known by the grenade's id and owner.
        bool has = false;
        plists[5].each([&](Tp& q) {
            if (q.typ == pt_smokegrenade && q.frame == p.id && q.age == p.player) has = true;
        });
        if (has) return;
        Tp* c = Tp::Create(pt_smokegrenade, p.x, p.y, -1);
        c->frame = p.id;
        c->age = p.player;
        c->rots = float(sys::rnd(-0.3, 0.3));
        return;
    }
    Tp* s = Tp::Create(pt_smoke, p.x, p.y, -1);
    s->sx = float(sys::rnd(1.4, 1.9));
    s->a = float(sys::rnd(1.5, 2.0));
    s->rots = float(sys::rnd(-0.5, 0.5));
    s->fx = float(sys::rnd(-0.2, 0.2));
    s->fy = float(sys::rnd(-0.2, 0.2));
}

// A flare and an air-strike marker burn at a point beside their middle: now
// and then a spark of their own kind there, and sometimes grey smoke with it.
struct sparkstyle {
    int typ;
    double alo, ahi, slo, shi; // alpha and size ranges
    int redlo, redhi, green, blue;
    double drift; // speed range on each axis, either way
};
constexpr sparkstyle flarespark{pt_fireglow, 0.3, 1.5, 0.05, 0.2, 200, 255, 100, 100, 0.3};
constexpr sparkstyle markerspark{pt_smoke, 0.3, 0.8, 0.4, 0.7, 150, 255, 0, 0, 0.25};

void burn(const Tpro& p, const sparkstyle& st) {
    if (sys::rand(1, 3) != 1) return;
    const float bx = float(pixelint(p.x + dsin(p.rot - 45) * 5));
    const float by = float(pixelint(p.y - dcos(p.rot - 45) * 5));
    Tp* f = Tp::Create(st.typ, bx, by, -1);
    f->a = float(sys::rnd(st.alo, st.ahi));
    f->sx = float(sys::rnd(st.slo, st.shi));
    f->rot = float(sys::rand(1, 360));
    f->col[0] = float(sys::rand(st.redlo, st.redhi));
    f->col[1] = float(st.green);
    f->col[2] = float(st.blue);
    f->fx = float(sys::rnd(-st.drift, st.drift));
    f->fy = float(sys::rnd(-st.drift, st.drift));
    if (sys::rand(1, 5) != 1) return;
    Tp* s = Tp::Create(pt_smoke, bx, by, -1);
    s->a = float(sys::rnd(0.1, 0.5));
    s->sx = float(sys::rnd(0.4, 0.9));
    s->fx = float(sys::rnd(-0.3, 0.3));
    s->fy = float(sys::rnd(-0.3, 0.3));
    s->rots = float(sys::rnd(-0.5, 0.5));
    const float grey = float(sys::rand(150, 200));
    s->col[0] = s->col[1] = s->col[2] = grey;
}

void flare(Tpro& p) {
    burn(p, flarespark);
    if (p.light) {
        const float phase = (float(clockms) + p.x - p.y) / 5;
        p.light->SetRadius(pixelint(75 + dsin(phase) * 20));
    }
}

void gascloud(const Tpro& p) {
    if (ms100tick == 0 || (cfg::particles <= 2 && sys::rand(1, 2) != 1)) return;
    Tp* s = Tp::Create(pt_smoke, p.x, p.y, -1);
    s->sx = float(sys::rnd(2.0, 2.9));
    s->a = float(sys::rnd(0.6, 0.8));
    s->rots = float(sys::rnd(-0.5, 0.5));
    s->fx = float(sys::rnd(-0.8, 0.8));
    s->fy = float(sys::rnd(-0.8, 0.8));
    s->col[0] = float(sys::rand(0, 30));
    s->col[1] = float(sys::rand(100, 200));
    s->col[2] = float(sys::rand(0, 30));
}

void fire(const Tpro& p) {
    const float a = float(sys::rand(1, 360)), d = float(sys::rand(1, 40));
    if (sys::rand(1, 2) != 1 || (cfg::particles <= 2 && sys::rand(1, 2) != 1)) return;
    Tp* f = Tp::Create(pt_fireglow, p.x + dsin(a) * d, p.y - dcos(a) * d, 5);
    f->sx = float(sys::rnd(0.1, 0.3));
    f->fx = float(sys::rnd(-0.5, 0.5));
    f->fy = float(sys::rnd(-0.5, 0.5));
    f->a = float(sys::rnd(0.8, 1.3));
}

// Gas and fire: every 300 ms the host hurts the living players in a team
// (gas spares gas masks) within the radius and the living hostages within
// 90 pixels.
void damageovertime(Tpro& p, double radius, bool gas) {
    if (ms100tick == 0) return;
    if (++p.dmgtimer <= 2) return;
    p.dmgtimer = 0;
    if (hosting != 1) return;
    const int dmg = itemdmg[itemindex(p.typ)];
    playerlist.each([&](Tpl& v) {
        if (v.team <= 0 || v.health <= 0 || (gas && v.gasmask != 0)) return true;
        if (wholedistance(v.x, v.y, p.x, p.y) >= radius) return true;
        gamerules.hosthit(v.id, p.player, dmg, p.typ, gas ? 1 : 0);
        return listed(p);
    });
    if (!listed(p)) return;
    hostagelist.each([&](Thostage& h) {
        if (h.health <= 0 || wholedistance(h.x, h.y, p.x, p.y) >= 90) return true;
        const auto keep = hostagelist.share(&h);
        h.damage(p.player, dmg);
        return listed(p);
    });
}

void drawground(const Tpro& p) {
    if (p.typ == it_molotov) return;
    drawat(p, heldordropped(p.typ));
}

void onground(Tpro& p) {
    drawground(p);
    switch (p.typ) {
    case it_he:
        if (fusedone(p)) explodehe(p);
        break;
    case it_flashbang:
        if (fusedone(p)) explodeflash(p);
        break;
    case it_smokegrenade:
        smoke(p);
        break;
    case it_flare:
        flare(p);
        break;
    case it_gasgrenade:
        gascloud(p);
        damageovertime(p, 90, true);
        break;
    case it_molotov:
        fire(p);
        damageovertime(p, 40, false);
        break;
    case it_airstrike:
        burn(p, markerspark);
        break;
    case it_satchel:
        p.time = 100;
        break;
    default:
        break;
    }
    if (hosting != 1 || secondtick == 0 || !groundprojlist.live(&p)) return;
    if (--p.time <= 0) Tpro::remove(p.id, p.player);
}

} // namespace

void Tpro::draw_ground() {
    groundprojlist.each([](Tpro& p) { onground(p); });
}

int Tpro::smokegren_cover(float x, float y) {
    int covered = 0;
    groundprojlist.each([&](Tpro& p) {
        if (p.typ != it_smokegrenade) return true;
        const double dx = double(p.x) - x, dy = double(p.y) - y;
        if (std::sqrt(dx * dx + dy * dy) < 64) covered = 1;
        return covered == 0;
    });
    return covered;
}

} // namespace fw
