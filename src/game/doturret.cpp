// Turrets and the objects' instant-hit shot.
//
// A turret runs on every machine inside the wall pass: the host scans for a
// target once a second and names it to the clients (message 36 kind 0); from
// then on each machine aims at that player, fires the same bursts (five
// shots 100 ms apart, then ten silent ticks of tracking) and shows the same
// effects, and only the host changes health. The target is a player id,
// looked up every frame, so a player who leaves or whose id is taken again
// is never reached through a stale record.
//
// Tdo::shoot is the turrets' and the NPCs' shot, traced by the game's one
// instant-hit trace (game/hitscan.h): 400 one-pixel steps from the given
// point to the first wall, walking through the object's own tile and never
// hitting the firing object; through every player and collision rectangle
// on the way, no hostages, nobody seen where he stood a ping ago; it hurts
// only the other side of the credited player (everybody in a mode without
// teams or with nobody credited), whatever friendly fire says.
#include "game/dopass.h"

#include "base/gamemodes.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hitscan.h"
#include "game/itemtable.h"
#include "game/netsend.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "world/freeline.h"
#include "world/map.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace fw {

namespace {

using namespace dopass;

constexpr float boxw = 335, boxh = 255;

double aim(double fromx, double fromy, double tox, double toy) {
    return std::atan2(tox - fromx, fromy - toy) * 180.0 / std::numbers::pi;
}

// Whether the turret fires at the player at all: never at its owner; in a
// mode without teams and for a neutral turret at everybody, else at the
// other side.
bool enemy(const Tdo& o, const Tpl& p) {
    if (p.id == o.player) return false;
    if (gmteams[gamemodeindex()] == 0 || o.team == 0) return true;
    return sideof(o.team) != sideof(p.team);
}

bool inbox(const Tpl& p, float cx, float cy) {
    return std::fabs(p.x - cx) < boxw && std::fabs(p.y - cy) < boxh;
}

// The host's scan: the nearest enemy it can see, the first of equally near
// ones; 0 when none.
int scan(const Tdo& o, float cx, float cy) {
    int best = 0;
    int64_t bestdist = 0;
    playerlist.each([&](Tpl& p) {
        if (!enemy(o, p) || p.team <= 0 || p.health <= 0 || !inbox(p, cx, cy)) return;
        const double a = aim(cx, cy, p.x, p.y);
        const int fx = truncint(cx + sindeg(a) * 32), fy = truncint(cy - cosdeg(a) * 32);
        if (freeline(float(fx), float(fy), float(truncint(p.x)), float(truncint(p.y)), 2.0f, 0) != 1) return;
        const double dx = double(p.x) - cx, dy = double(p.y) - cy;
        const auto d = int64_t(std::sqrt(dx * dx + dy * dy));
        if (best == 0 || d < bestdist) {
            best = p.id;
            bestdist = d;
        }
    });
    return best;
}

void drawturret(const Tdo& o) {
    const float cx = o.x + 16 - float(viewx), cy = o.y + 16 - float(viewy);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    lit(o);
    strip(cx, cy, 6, 0);
    glow(cx, cy, o.team, 1, float(double(clockms) / 10), 0.5f);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    lit(o);
    gfx::setrotation(o.rot);
    gfx::drawimage(o.typ == do_dualturret     ? turret2img
                   : o.typ == do_tripleturret ? turret3img
                                              : turretimg,
                   cx, cy);
    gfx::setrotation(0);
}

// One volley by the turret's type from its tile centre; false when the
// turret did not outlive it.
bool fire(Tdo& o, float cx, float cy) {
    const int tx = pixeltile(o.x), ty = pixeltile(o.y);
    const float r = o.rot;
    auto from = [&](float side, float dist) {
        Tdo::shoot(cx + sindeg(r + side) * dist, cy - cosdeg(r + side) * dist, r, o.player, death_turret, tx,
                   ty, 0, nullptr, -1);
        return dolist.live(&o);
    };
    switch (o.typ) {
    case do_dualturret:
        return from(90, 6) && from(-90, 6);
    case do_tripleturret:
        return from(90, 8) && from(0, 0) && from(-90, 8);
    default:
        return from(0, 0);
    }
}

} // namespace

int Tdo::shoot(float x, float y, float rot, int player, int weapon, int tilex, int tiley, int style,
               Tdo* shooter, int damage) {
    const double dir = std::isfinite(rot) ? std::fmod(double(rot), 360.0) : 0.0;
    hitscan s;
    s.teamof = Tpl::get(player);
    s.credit = player;
    s.ownobject = shooter;
    s.dir = float(dir);
    s.dx = sindeg(dir);
    s.dy = cosdeg(dir);
    s.x = saneposition(x, 0);
    s.y = saneposition(y, 0);
    s.mx = s.x + 15 * s.dx;
    s.my = s.y - 15 * s.dy;
    s.range = 400;
    s.passtilex = tilex;
    s.passtiley = tiley;
    s.teams = hitteams::turret;
    s.wallobject = hitwallobject::any;
    s.damage = damage == -1 ? cfg::mp_turretdamage : damage;
    s.weapon = weapon;
    s.look = style == 1 ? hitlook::turretbeam : hitlook::turretgun;
    s.blood = hitblood::spray;
    s.traillength = 15;
    doshotsteps += tracehitscan(s);
    return 0;
}

void updateturret(Tdo& o, int visible) {
    const float cx = o.x + 16, cy = o.y + 16;
    if (visible == 1) drawturret(o);
    if (o.t1 == nullptr) o.t1 = Ttimer::set(0);
    if (o.t2 == nullptr) o.t2 = Ttimer::set(0);

    if (o.countdown == 0) {
        if (hosting == 1 && clocksub(clockms, o.t1->time) > 999) {
            o.t1->reset(0);
            ++doturretscans;
            const int winner = scan(o, cx, cy);
            if (!dolist.live(&o)) return;
            if (winner != 0) {
                o.target = winner;
                o.countdown = 15;
                o.t2->reset(0);
                sendjoined(dodatamessage(o.id, dodata_target, wire::objtarget{winner}), 1);
            }
        }
        o.rot = o.rrot + 60 * sindeg(o.rotvar);
        o.rotvar += 1;
        if (o.rotvar > 360) o.rotvar -= 360;
        return;
    }

    const Tpl* t = Tpl::get(o.target);
    if (t != nullptr && t->team > 0 && t->health > 0 && inbox(*t, cx, cy))
        o.rot = float(aim(cx, cy, t->x, t->y));
    if (clocksub(clockms, o.t2->time) > 99) {
        o.t2->reset(0);
        if (o.countdown > 10 && !fire(o, cx, cy)) return;
        o.countdown -= 1;
        if (o.countdown < 1) {
            o.t1->time = clockadd(clockms, -1000);
            o.rrot = o.rot;
            o.rotvar = 0;
        }
    }
}

} // namespace fw
