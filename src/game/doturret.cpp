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
// Tdo::shoot is the turret's and the NPCs' trace: 400 one-pixel steps to the
// first wall, hitting every player and every collision rectangle on the way
// once. Hits can free anybody, this turret or the shooting NPC among them,
// so every record is held while it is looked at and tested for being still
// listed after each call that can free.
#include "game/dopass.h"

#include "base/state.h"
#include "base/tables.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/sound.h"
#include "net/udpcon.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "rules/damage.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"
#include "world/triggers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace fw {

namespace {

using namespace dopass;

constexpr float boxw = 335, boxh = 255;
constexpr int shieldtype = 41, turretweapon = 253;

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
    gfx::drawimage(o.typ == 11 ? turret2img : o.typ == 12 ? turret3img : turretimg, cx, cy);
    gfx::setrotation(0);
}

// One volley by the turret's type from its tile centre; false when the
// turret did not outlive it.
bool fire(Tdo& o, float cx, float cy) {
    const int tx = pixeltile(o.x), ty = pixeltile(o.y);
    const float r = o.rot;
    auto from = [&](float side, float dist) {
        Tdo::shoot(cx + sindeg(r + side) * dist, cy - cosdeg(r + side) * dist, r, o.player, turretweapon, tx,
                   ty, 0, nullptr, -1);
        return dolist.live(&o);
    };
    switch (o.typ) {
    case 11:
        return from(90, 6) && from(-90, 6);
    case 12:
        return from(90, 8) && from(0, 0) && from(-90, 8);
    default:
        return from(0, 0);
    }
}

int heldtype(const Tpl& p) {
    return p.weapon != nullptr ? p.weapon->typ : 0;
}

void npcbloodcolour(const Tdo& o, int& r, int& g, int& b) {
    r = g = b = -1;
    if (o.typ != 30) return;
    if (o.player == 2 || o.player == 4) r = sys::rand(140, 200), g = 230, b = 0;
    if (o.player == 3) r = sys::rand(120, 180), g = 255, b = 0;
}

void bleed(float x, float y, float dir, int r, int g, int b) {
    static constexpr int lo[5] = {0, 2, 5, 10, 20}, hi[5] = {0, 3, 10, 20, 35};
    const int level = std::min<int>(gore, 4);
    if (level <= 0) return;
    const int n = sys::rand(lo[level], hi[level]);
    for (int i = 0; i < n; ++i) {
        const int jx = sys::rand(-5, 5), jy = sys::rand(-5, 5), jdir = sys::rand(-15, 15);
        Tp::sprayblood(pixelint(x) + jx, pixelint(y) + jy, truncint(dir) + jdir, r, g, b);
    }
}

struct trace {
    const Tpl* shooter; // the credited player, held by `keepshooter`
    int player, weapon, damage, tilex, tiley;
    float dir, dx, dy, px, py, mx, my;
    int wallblood = 0;
    bool ended = false;
};

void hitwall(trace& s, int tx, int ty) {
    Tp::Create(5, s.px - s.dx, s.py + s.dy, -1);
    Tp* dust = Tp::Create(3, s.px, s.py, -1);
    dust->fx = -s.dx * 0.5f;
    dust->fy = s.dy * 0.5f;
    if (sys::rand(1, 3) == 1) {
        Tp::Create(2, s.px, s.py, -1);
        playsoundat(snd_ric[sys::rand(0, 4)], pixelint(s.px), pixelint(s.py), 1.0f, 0);
    }
    if (s.wallblood > 0) {
        const bool paint =
            gore >= 3 || (gore == 2 && sys::rand(1, 2) == 1) || (gore == 1 && sys::rand(1, 3) == 1);
        if (paint) Tp::wallblood(pixelint(s.px), pixelint(s.py));
    }
    if (mapentity.get(tx, ty) != 0)
        if (Te* e = Te::get(tx, ty)) {
            if (e->typ == ent_env_breakable) {
                for (int i = 0; i < 2; ++i)
                    Tp::breakable(pixelint(s.px), pixelint(s.py), e->ints[2], truncint(s.dir + 180));
                if (hosting == 1) {
                    e->ints[1] = truncint(double(e->ints[1]) - s.damage);
                    if (e->ints[1] < 1) Tee::run(tx, ty, 1, 0, 1, 0, 0);
                }
            } else if (e->typ == ent_trigger_hit && e->state == 0 && hosting == 1) {
                e->triggerentities(1);
            }
        }
    Tdo* o = Tdo::getatpos(tx, ty, -1);
    if (o == nullptr) return;
    if (o->typ == 3 || o->typ == 4 || o->typ == 5 || o->typ == 7)
        for (int i = 0; i < 2; ++i) Tp::breakable(pixelint(s.px), pixelint(s.py), 1, truncint(s.dir + 180));
    if (hosting == 1) {
        const auto keep = dolist.share(o);
        o->damage(s.damage, s.player);
    }
}

void hitplayer(trace& s, Tpl& v) {
    v.temp = 1;
    if (heldtype(v) == shieldtype && std::fabs(angledelta(v.rot, float(aim(v.x, v.y, s.mx, s.my)))) < 55) {
        Tp::Create(2, s.px, s.py, -1);
        playsoundat(snd_ricmetal[sys::rand(0, 1)], pixelint(s.px), pixelint(s.py), 1.0f, 0);
        if (v.recoil < 3) v.recoil = float(sys::rand(2, 5));
        s.ended = true;
        return;
    }
    if (v.rsarmor != 0) return;
    const float vx = v.x, vy = v.y;
    if (hosting == 1) {
        const Tpl* sh = s.shooter != nullptr && playerlist.live(s.shooter) ? s.shooter : nullptr;
        const bool hurts = sh == nullptr || gmteams[gamemodeindex()] == 0 || (v.team == 1 && sh->team > 1) ||
                           (v.team > 1 && sh->team == 1);
        if (hurts) hit(v.id, s.player, s.damage, 0, s.weapon, 0);
    }
    if (gore > 0) {
        s.wallblood = sys::rand(70, 100);
        bleed(vx, vy, s.dir, -1, -1, -1);
    }
}

void hitobjects(trace& s, const Tdo* shooter) {
    if (Tdoc::checkpointcollision(pixelint(s.px), pixelint(s.py)) != 1) return;
    const std::vector<int> hit = dochitlist;
    for (int oid : hit) {
        Tdo* o = dolist.get(oid);
        if (o == nullptr || o == shooter || o->health <= 0 || o->coltemp != 0) continue;
        const auto keep = dolist.share(o);
        o->coltemp = 1;
        const float ox = o->x, oy = o->y;
        int r, g, b;
        npcbloodcolour(*o, r, g, b);
        if (hosting == 1) o->damage(s.damage, s.player);
        if (gore > 0) bleed(ox, oy, s.dir, r, g, b);
    }
}

void trail(const trace& s, int step, int style, int every) {
    if (style == 0) {
        if (visibleshots != 0 && particles != 0 && every > 0 && step > 15 && sys::rand(1, every) == 1) {
            const int jx = sys::rand(-2, 2), jy = sys::rand(-2, 2);
            Tp* p = Tp::Create(7, s.px + float(jx), s.py + float(jy), -1);
            p->fx = s.dx * 5;
            p->fy = -s.dy * 5;
        }
    } else if (every > 0 && sys::rand(1, (every + 2) / 3) == 1) {
        Tp* p = Tp::Create(14, s.px, s.py, -1);
        p->col[0] = float(sys::rand(0, 50)), p->col[1] = float(sys::rand(100, 255)), p->col[2] = 0;
    }
}

void endeffects(const trace& s, int style) {
    if (style == 1) {
        Tp* beam = Tp::Create(4, s.mx, s.my, -1);
        beam->fx = s.px;
        beam->fy = s.py;
        beam->col[0] = float(sys::rand(0, 50)), beam->col[1] = float(sys::rand(100, 255)), beam->col[2] = 0;
        return;
    }
    playsoundat(itemsound[40], pixelint(s.mx), pixelint(s.my), 1.0f, 0);
    if (visibleshots != 0) {
        const float jx = s.mx + float(sys::rnd(-1, 1)), jy = s.my + float(sys::rnd(-1, 1));
        const float ex = s.px + float(sys::rnd(-3, 3)), ey = s.py + float(sys::rnd(-3, 3));
        for (int i = 0; i < 5; ++i) {
            Tp* p = Tp::Create(4, jx + (ex - jx) * float(i) / 5, jy + (ey - jy) * float(i) / 5, -1);
            p->fx = jx + (ex - jx) * float(i + 1) / 5;
            p->fy = jy + (ey - jy) * float(i + 1) / 5;
            p->a = 1.0f - 0.15f * float(i);
        }
    }
    for (const int typ : {2, 3}) {
        const int jx = sys::rand(-2, 2), jy = sys::rand(-2, 2);
        Tp::Create(typ, s.mx + float(jx), s.my + float(jy), -1);
    }
    if (bullets != 0) {
        Tp* shell = Tp::Create(8, s.mx + s.dy * 4, s.my + s.dx * 4, -1);
        shell->fx = s.dy * 2;
        shell->fy = s.dx * 2;
    }
}

} // namespace

int Tdo::shoot(float x, float y, float rot, int player, int weapon, int tilex, int tiley, int style,
               Tdo* shooter, int damage) {
    const auto keepshooterobject = dolist.share(shooter);
    const auto keepshooter = playerlist.share(Tpl::get(player));
    const double dir = std::isfinite(rot) ? std::fmod(double(rot), 360.0) : 0.0;
    trace s{keepshooter.get(),
            player,
            weapon,
            damage == -1 ? mp_turretdamage : damage,
            tilex,
            tiley,
            float(dir),
            sindeg(dir),
            cosdeg(dir),
            saneposition(x, 0),
            saneposition(y, 0),
            0,
            0};
    s.mx = s.px + 15 * s.dx;
    s.my = s.py - 15 * s.dy;
    static constexpr int intervals[5] = {0, 40, 30, 20, 10};
    const int every = intervals[std::min<int>(particles, 4)];

    // Only what lies near the shot's line can be hit: players whose box and
    // rectangles that reach the line's bounding box. Turrets fire dozens of
    // these traces a second among every player and NPC of the map.
    const float ex = s.px + 400 * s.dx, ey = s.py - 400 * s.dy;
    const float left = std::min(s.px, ex) - 13, right = std::max(s.px, ex) + 13;
    const float top = std::min(s.py, ey) - 13, bottom = std::max(s.py, ey) + 13;
    std::vector<std::shared_ptr<Tpl>> players;
    playerlist.each([&](Tpl& p) {
        p.temp = 0;
        if (p.x >= left && p.x <= right && p.y >= top && p.y <= bottom)
            players.push_back(playerlist.share(&p));
    });
    bool rectangles = false;
    dolist.each([&](Tdo& o) {
        o.coltemp = 0;
        if (o.col == nullptr || rectangles) return;
        const float l = o.x + float(o.col->xo), t = o.y + float(o.col->yo);
        rectangles = l <= right && l + float(o.col->w) >= left && t <= bottom && t + float(o.col->h) >= top;
    });

    int wx = offmaptile, wy = offmaptile;
    for (int step = 1; step <= 400; ++step) {
        ++doshotsteps;
        if (s.wallblood > 0) --s.wallblood;
        s.px += s.dx;
        s.py -= s.dy;
        const int tx = pixeltile(s.px), ty = pixeltile(s.py);
        if ((tx != wx || ty != wy) && !(tx == tilex && ty == tiley)) {
            wx = tx;
            wy = ty;
            if (inmap(tx, ty) == 1 && tileclassof(maptile.get(tx, ty)) == 0) {
                hitwall(s, tx, ty);
                s.ended = true;
            }
        }
        for (const auto& v : players) {
            if (v->health <= 0 || v->temp != 0 || !playerlist.live(v.get())) continue;
            if (std::fabs(s.px - v->x) > 12 || std::fabs(s.py - v->y) > 12) continue;
            hitplayer(s, *v);
        }
        if (rectangles) hitobjects(s, shooter);
        trail(s, step, style, every);
        if (s.ended) break;
    }
    endeffects(s, style);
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
                std::string message = objectmessage(o.id, 0);
                message += char(winner & 255);
                sendtojoined(message, 1);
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
