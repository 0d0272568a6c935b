// The instant-hit shot: bullets, pellets, melee swings, the laser beam and
// the flamethrower jet.
//
// The point starts at the muzzle and moves one pixel along the aim per step,
// up to the weapon's range. At each step, in this order: a wall tile ends the
// shot (after the rest of that step), breakables and buildings on it take
// the hit; every other player whose box (25 x 25 pixels around his position,
// or around where he stood a ping ago on a lag-compensating host) holds the
// point is hit, once per shot; then hostages and objects the same way; then
// the trail. A facing shield ends the shot too. Only the host changes
// health, money, entities and objects; every machine plays the effects.
//
// A shot is instantaneous: who can be hit and where they stand are taken
// when it starts. So that a long beam does not test every player at every
// pixel, the players and hostages whose boxes reach the point's tile are
// gathered again only when the point enters another tile; the walk still
// tests each of them at each step of that tile, in list order, exactly as a
// walk over every player would.
//
// Hits, hooks and kills can free anybody, the shooter included (a team kill
// kick): the records stay readable because the shot holds them, every one is
// looked at only while still listed, and a shooter who is gone ends the shot
// at once.
#include "game/hostages.h"
#include "game/player.h"

#include "base/state.h"
#include "base/tables.h"
#include "base/text.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/sound.h"
#include "platform/sys.h"
#include "rules/damage.h"
#include "rules/playervalues.h"
#include "script/lua.h"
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

constexpr int shieldtype = 41, wrenchtype = 74, knifetype = 50, machetetype = 69, clawtype = 78;
// No shot walks further than this, whatever range a script gives a weapon.
constexpr int64_t maxshotsteps = 100000;

// The tile a position belongs to for gathering: rounded down, so that a box
// reaching 12 pixels from the position never leaves the neighbouring tiles.
int gathertile(float v) {
    return static_cast<int>(std::floor(saneposition(v, 0) / tilesize));
}

int heldtype(const Tpl& p) {
    return p.weapon != nullptr && p.weapon->typ > 0 && p.weapon->typ < itemtypecount ? p.weapon->typ : 0;
}

// The point of a shot is always finite (a sane start moved at most
// maxshotsteps unit steps), so the per-step tile lookups skip the checks for
// NaN that pixeltile and gathertile need for positions from outside; they
// give the same tiles.
inline int steptile(float v) {
    return std::fabs(v) <= maxpixelcoord ? static_cast<int>(v / tilesize) : offmaptile;
}
inline int steppixel(float v) {
    return static_cast<int>(std::clamp(v, -maxpixelcoord, maxpixelcoord));
}
inline int stepgathertile(float v) {
    return static_cast<int>(std::floor(std::clamp(v, -maxpixelcoord, maxpixelcoord) / tilesize));
}

// A player who may be hit, where the shot sees him.
struct target {
    std::shared_ptr<Tpl> p;
    float x, y;
    int tx, ty;
};
struct hostagetarget {
    std::shared_ptr<Thostage> h;
    int tx, ty;
};

// Where the shot sees a victim: where he stands, or on a host that
// compensates lag, where he stood the shooter's ping ago by his history
// (entry 1 the newest; a shorter history gives its oldest entry).
void testposition(const Tpl& shooter, const Tpl& v, float& x, float& y) {
    x = v.x;
    y = v.y;
    if (hosting != 1 || mp_lagcompensation <= 0 || shooter.ping < 100 || shooter.ping > 65533) return;
    if (v.nodes.empty()) return;
    const size_t n = static_cast<size_t>(std::min(mp_lagcompensation, shooter.ping / 100));
    const Tpln& node = v.nodes.size() >= n ? v.nodes[n - 1] : v.nodes.back();
    x = float(node.x);
    y = float(node.y);
}

// Whether the shot's damage hurts the victim, decided on the host.
bool damages(const Tpl& shooter, const Tpl& v) {
    const size_t gm = gamemodeindex();
    if (sv_friendlyfire[1] != 0) return !(gm == 4 && shooter.team == 1 && v.team == 1);
    if (gmteams[gm] == 0) return true;
    const int a = sideof(shooter.team), b = sideof(v.team);
    return a != 0 && b != 0 && a != b;
}

void play(const audio::SoundPtr& s, float x, float y) {
    playsoundat(s, pixelint(x), pixelint(y), 1.0f, 0);
}

// The melee weapon's sound on a body.
void fleshsound(int meleetype, float x, float y) {
    switch (meleetype) {
    case knifetype:
        play(snd_knifehit, x, y);
        break;
    case machetetype:
        play(snd_machetehit, x, y);
        break;
    case clawtype:
        play(snd_zmhit, x, y);
        break;
    default:
        play(snd_flesh[sys::rand(0, 2)], x, y);
        break;
    }
}

// Blood thrown from a body in the shot's direction, in the given colour
// (-1: the default), by the gore setting.
void bleed(float x, float y, float dir, int r, int g, int b) {
    static constexpr int lo[5] = {0, 2, 5, 10, 20}, hi[5] = {0, 3, 10, 20, 35};
    const int level = std::min<int>(gore, 4);
    if (level <= 0) return;
    const int n = sys::rand(lo[level], hi[level]);
    const int bx = pixelint(x), by = pixelint(y);
    for (int i = 0; i < n; ++i) {
        const int jx = sys::rand(-5, 5), jy = sys::rand(-5, 5), jdir = sys::rand(-15, 15);
        Tp::sprayblood(bx + jx, by + jy, truncint(dir) + jdir, r, g, b);
    }
    for (int i = 0; i < (n + 1) / 2; ++i) {
        const int jx = sys::rand(-5, 5), jy = sys::rand(-5, 5), jdir = sys::rand(-15, 15);
        Tp* p = Tp::sprayblood(bx + jx, by + jy, truncint(dir) + jdir, r, g, b);
        p->sx *= 0.5f;
    }
}

// The colour an NPC bleeds by its kind: headcrabs, snarks and vortigaunts
// green or yellow, the rest red.
void npcblood(int kind, int& r, int& g, int& b) {
    r = g = b = -1;
    if (kind == 2) r = 180, g = 200, b = 0;
    if (kind == 3 || kind == 4) r = 40, g = 200, b = 0;
}

// The laser's colour by the weapon's mode.
void lasercolour(int mode, int& r, int& g, int& b) {
    static constexpr int sets[4][3] = {{255, 0, 0}, {0, 255, 0}, {60, 120, 255}, {255, 255, 0}};
    const int* c = sets[mode >= 0 && mode < 4 ? mode : 0];
    r = c[0], g = c[1], b = c[2];
}

struct shotstate {
    Tpl& self;
    int kind, meleetype, damage, held;
    float dir, dx, dy; // degrees, and one pixel along it (dy upwards)
    float px = 0, py = 0;
    int wallblood = 0;
    bool ended = false;
};

// The wall the point entered: effects, breakables and hit triggers, and the
// building standing in it.
void hitwall(shotstate& s, int tx, int ty) {
    Tpl& self = s.self;
    if (s.kind == 0) {
        Tp::Create(5, s.px + s.dx, s.py - s.dy, -1);
        Tp* dust = Tp::Create(3, s.px, s.py, -1);
        dust->fx = -s.dx * 0.5f;
        dust->fy = s.dy * 0.5f;
        if (sys::rand(1, 3) == 1) {
            Tp::Create(2, s.px, s.py, -1);
            play(snd_ric[sys::rand(0, 4)], s.px, s.py);
        }
    } else if (s.kind == 1) {
        Tp::Create(3, s.px, s.py, -1);
        switch (s.meleetype) {
        case machetetype:
            play(snd_machetehitwall, s.px, s.py);
            break;
        case clawtype:
            play(snd_zmattack[sys::rand(0, 1)], s.px, s.py);
            break;
        case wrenchtype:
            break;
        default:
            play(snd_knifehitwall, s.px, s.py);
            break;
        }
    }
    if (s.wallblood > 0) {
        const bool paint =
            gore >= 3 || (gore == 2 && sys::rand(1, 2) == 1) || (gore == 1 && sys::rand(1, 3) == 1);
        if (paint) Tp::wallblood(pixelint(s.px), pixelint(s.py));
    }

    if (mapentity.get(tx, ty) != 0)
        if (Te* e = Te::get(tx, ty)) {
            if (e->typ == ent_env_breakable) {
                const int back = truncint(s.dir + 180);
                Tp::breakable(pixelint(s.px), pixelint(s.py), e->ints[2], back);
                Tp::breakable(pixelint(s.px), pixelint(s.py), e->ints[2], back);
                if (hosting == 1) {
                    e->ints[1] = truncint(double(e->ints[1]) - s.damage);
                    if (e->ints[1] < 1) Tee::run(tx, ty, 1, 0, 1, 0, self.id);
                }
            } else if (e->typ == ent_trigger_hit && e->state == 0 && hosting == 1) {
                if (e->ints[0] == 0 || (e->ints[0] == 1 && self.team == 1) ||
                    (e->ints[0] == 2 && self.team > 1))
                    e->triggerentities(1);
            }
        }
    if (!playerlist.live(&self)) return;

    Tdo* o = Tdo::getatpos(tx, ty, -1);
    if (o == nullptr || o->typ < 0 || o->typ >= dotypecount ||
        (dotkind[size_t(o->typ)] != 1 && dotkind[size_t(o->typ)] != 2))
        return;
    const auto keepobject = dolist.share(o);
    int value = s.damage, cost = 0;
    if (s.meleetype == wrenchtype && o->sameteam(&self) == 1) {
        value = 0;
        const int full = dothealth[size_t(o->typ)];
        const bool upgradeable = dotupgradepoints[size_t(o->typ)] > 0;
        if (hosting == 1) {
            if (o->health < full && self.money >= 50) {
                value = -15;
                cost = 50;
                play(snd_repair, s.px, s.py);
            } else if (o->health >= full && upgradeable && self.money >= 100) {
                play(snd_build, s.px, s.py);
                if (o->doupgrade(self.id) == 1 && playerlist.live(&self))
                    setplayer(self.id, 2, self.money - 100);
            }
        } else if (o->health < 100 && self.money >= 50) {
            play(snd_repair, s.px, s.py);
        } else if (upgradeable && self.money >= 100) {
            play(snd_build, s.px, s.py);
        }
    }
    if (value > 0) {
        static constexpr int debris[] = {1, 3, 4, 5, 7, 8, 9, 11, 12, 15};
        if (std::find(std::begin(debris), std::end(debris), o->typ) != std::end(debris))
            for (int i = 0; i < 2; ++i)
                Tp::breakable(pixelint(s.px), pixelint(s.py), 1, truncint(s.dir + 180));
    }
    if (hosting == 1 && value != 0 && dolist.live(o) && playerlist.live(&self))
        if (o->damage(value, self.id) == 1 && cost > 0 && playerlist.live(&self))
            setplayer(self.id, 2, self.money - cost);
}

// One player in the box of the point.
void hitplayer(shotstate& s, Tpl& v) {
    Tpl& self = s.self;
    v.temp = 1;
    if (heldtype(v) == shieldtype) {
        const float towards =
            float(std::atan2(double(self.x) - v.x, double(v.y) - self.y) * 180.0 / std::numbers::pi);
        const bool facing = std::fabs(angledelta(v.rot, towards)) < 55;
        const bool friendly =
            gmteams[gamemodeindex()] != 0 && sideof(self.team) != 0 && sideof(self.team) == sideof(v.team);
        if (facing || friendly) {
            Tp::Create(2, s.px, s.py, -1);
            play(snd_ricmetal[sys::rand(0, 1)], s.px, s.py);
            if (v.recoil < 3) v.recoil = float(facing ? sys::rand(2, 5) : sys::rand(1, 2));
            s.ended = true;
            return;
        }
    }
    if (v.rsarmor != 0) return;
    const auto keepvictim = playerlist.share(&v);
    if (hosting == 1) {
        if (damages(self, v))
            hit(v.id, self.id, s.damage, 0, -1, 0);
        else
            callhook("hit", {v.id, self.id, s.held, 0, 0});
        if (!playerlist.live(&self)) return;
    }
    const bool samesidewrench = s.meleetype == wrenchtype && sv_friendlyfire[1] == 0 &&
                                sideof(self.team) != 0 && sideof(self.team) == sideof(v.team);
    if (samesidewrench) return;
    if (s.kind == 1) fleshsound(s.meleetype, s.px, s.py);
    if (gore > 0) {
        s.wallblood = sys::rand(70, 100);
        bleed(v.x, v.y, s.dir, -1, -1, -1);
    }
}

void hithostage(shotstate& s, Thostage& h) {
    h.temp = 1;
    if (hosting == 1 && mp_vulnerablehostages[1] != 0) {
        const auto keephostage = hostagelist.share(&h);
        h.damage(s.self.id, s.damage);
        if (!playerlist.live(&s.self)) return;
    }
    if (s.kind == 1) fleshsound(s.meleetype, s.px, s.py);
    if (gore > 0) {
        s.wallblood = sys::rand(70, 100);
        bleed(h.x, h.y, s.dir, -1, -1, -1);
    }
}

// False when the point meets no object, so nothing can have been freed.
bool hitobjects(shotstate& s) {
    // Rectangles belong to objects: without objects there is nothing to test.
    if (dolist.empty()) return false;
    if (Tdoc::checkpointcollision(steppixel(s.px), steppixel(s.py)) != 1) return false;
    const std::vector<int> hit = dochitlist;
    for (int oid : hit) {
        Tdo* o = dolist.get(oid);
        if (o == nullptr || o->health <= 0 || o->coltemp != 0) continue;
        const auto keepobject = dolist.share(o);
        o->coltemp = 1;
        if (hosting == 1) {
            o->damage(s.damage, s.self.id);
            if (!playerlist.live(&s.self)) return true;
        }
        if (s.kind == 1) fleshsound(s.meleetype, s.px, s.py);
        if (o->typ == 30 && gore > 0) {
            int r, g, b;
            npcblood(o->player, r, g, b);
            bleed(o->x, o->y, s.dir, r, g, b);
        }
    }
    return true;
}

// The particles along the path at step `step` of `range`.
void trail(shotstate& s, int step, int64_t range, int every, int length) {
    if (s.kind == 0 && visibleshots != 0 && every > 0) {
        if (step > length && sys::rand(1, every) == 1) {
            const int jx = sys::rand(-2, 2), jy = sys::rand(-2, 2);
            Tp* p = Tp::Create(7, s.px + float(jx), s.py + float(jy), -1);
            p->fx = s.dx * 5;
            p->fy = -s.dy * 5;
        }
    } else if (s.kind == 2 && every / 3 > 0) {
        if (sys::rand(1, every / 3) == 1) {
            Tp* p = Tp::Create(14, s.px, s.py, -1);
            int r, g, b;
            lasercolour(s.self.weapon != nullptr ? s.self.weapon->mode : 0, r, g, b);
            p->col[0] = float(r), p->col[1] = float(g), p->col[2] = float(b);
        }
    } else if (s.kind == 3 && step % 5 == 0 && range - step > 20) {
        const int band = step < 30 ? 0 : step < 60 ? 1 : step < 120 ? 2 : 3;
        const float spread = float(2 + 3 * band);
        const double jx = sys::rnd(-spread, spread), jy = sys::rnd(-spread, spread);
        Tp* p = Tp::Create(23, s.px + float(jx), s.py + float(jy), -1);
        p->sx = 0.2f + 0.15f * float(band);
        p->a = 0.4f + 0.15f * float(band);
    }
}

// The effects at the muzzle and along the whole path once the shot ended.
void endeffects(shotstate& s, float mx, float my, int angleoffset) {
    if (s.kind == 0) {
        if (visibleshots != 0) {
            const float jx = mx + float(sys::rnd(-1, 1)), jy = my + float(sys::rnd(-1, 1));
            const float ex = s.px + float(sys::rnd(-3, 3)), ey = s.py + float(sys::rnd(-3, 3));
            for (int i = 0; i < 5; ++i) {
                Tp* p = Tp::Create(4, jx + (ex - jx) * float(i) / 5, jy + (ey - jy) * float(i) / 5, -1);
                p->fx = jx + (ex - jx) * float(i + 1) / 5;
                p->fy = jy + (ey - jy) * float(i + 1) / 5;
            }
        }
        if (angleoffset == 0) {
            Tp::Create(2, mx, my, -1);
            if (particles >= 4 && light != 0) {
                const int jx = sys::rand(-2, 2), jy = sys::rand(-2, 2);
                Tp::CreateLight(pixelint(mx) + jx, pixelint(my) + jy, 255, 255, 0, 100, 25);
            }
        }
        Tp::Create(3, mx, my, -1);
        if (bullets != 0 && angleoffset == 0) {
            Tp* shell = Tp::Create(8, s.self.x + s.dy * 8, s.self.y + s.dx * 8, -1);
            shell->fx = s.dy * 2;
            shell->fy = s.dx * 2;
        }
    } else if (s.kind == 2) {
        int r, g, b;
        lasercolour(s.self.weapon != nullptr ? s.self.weapon->mode : 0, r, g, b);
        Tp* beam = Tp::Create(4, mx, my, -1);
        beam->fx = s.px;
        beam->fy = s.py;
        beam->col[0] = float(r), beam->col[1] = float(g), beam->col[2] = float(b);
        if (particles >= 4 && light != 0) {
            const int jx = sys::rand(-2, 2), jy = sys::rand(-2, 2);
            Tp::CreateLight(pixelint(mx) + jx, pixelint(my) + jy, r, g, b, 100, 5);
        }
    }
}

} // namespace

int Tpl::shoot(int kind, int angleoffset, int dmgarg, int meleetype, int extrarange) {
    const auto keep = playerlist.share(this);
    const int held = heldtype(*this);
    int64_t range = int64_t(3) * itemrange[size_t(held)] + extrarange;
    range = std::clamp<int64_t>(range, 0, maxshotsteps);
    const int length = itemlength[size_t(held)];
    const int spread = itemdispersion[size_t(held)];
    int damage = held != 0 ? truncint(double(itemdmg[size_t(held)]) * mp_damagefactor) : 0;
    if (dmgarg >= 0) damage = truncint(double(dmgarg) * mp_damagefactor);

    // The aim from outside may be anything: a NaN facing counts as 0.
    double dir = (std::isfinite(rot) ? std::fmod(double(rot), 360.0) : 0.0) + angleoffset;
    if (spread != 0) dir += sys::rnd(-spread, spread);
    constexpr double radians = std::numbers::pi / 180.0;
    shotstate s{*this,
                kind,
                meleetype,
                damage,
                held,
                float(dir),
                float(std::sin(dir * radians)),
                float(std::cos(dir * radians))};
    const float ox = saneposition(x, 0), oy = saneposition(y, 0);
    s.px = ox + s.dx * float(length);
    s.py = oy - s.dy * float(length);
    const float mx = s.px, my = s.py;

    // Who can be hit, where the shot sees them, and the markers cleared.
    std::vector<target> players;
    playerlist.each([&](Tpl& v) {
        v.temp = 0;
        if (&v == this) return;
        float vx, vy;
        testposition(*this, v, vx, vy);
        vx = saneposition(vx, 0);
        vy = saneposition(vy, 0);
        players.push_back({playerlist.share(&v), vx, vy, gathertile(vx), gathertile(vy)});
    });
    std::vector<hostagetarget> hostages;
    hostagelist.each([&](Thostage& h) {
        h.temp = 0;
        hostages.push_back({hostagelist.share(&h), gathertile(h.x), gathertile(h.y)});
    });
    dolist.each([](Tdo& o) { o.coltemp = 0; });

    static constexpr int intervals[5] = {0, 40, 30, 20, 10};
    const int every = intervals[std::min<int>(particles, 4)];

    std::vector<const target*> nearplayers;
    std::vector<const hostagetarget*> nearhostages;
    int gx = offmaptile,
        gy = offmaptile;                  // the tile the near lists were gathered for
    int wx = offmaptile, wy = offmaptile; // the tile last looked at for a wall
    for (int64_t step = 1; step <= range; ++step) {
        if (s.wallblood > 0) --s.wallblood;
        s.px += s.dx;
        s.py -= s.dy;

        // A wall can only begin where the point enters another tile.
        const int tx = steptile(s.px), ty = steptile(s.py);
        if (tx != wx || ty != wy) {
            wx = tx;
            wy = ty;
            if (inmap(tx, ty) == 1 && tileclassof(maptile.get(tx, ty)) == 0) {
                hitwall(s, tx, ty);
                if (!playerlist.live(this)) return 0;
                s.ended = true;
            }
        }

        const int cx = stepgathertile(s.px), cy = stepgathertile(s.py);
        if (cx != gx || cy != gy) {
            gx = cx;
            gy = cy;
            nearplayers.clear();
            for (const target& t : players)
                if (std::abs(t.tx - cx) <= 1 && std::abs(t.ty - cy) <= 1) nearplayers.push_back(&t);
            nearhostages.clear();
            for (const hostagetarget& h : hostages)
                if (std::abs(h.tx - cx) <= 1 && std::abs(h.ty - cy) <= 1) nearhostages.push_back(&h);
        }
        for (const target* t : nearplayers) {
            if (std::fabs(s.px - t->x) > 12 || std::fabs(s.py - t->y) > 12) continue;
            Tpl& v = *t->p;
            if (v.health <= 0 || v.temp != 0 || !playerlist.live(&v)) continue;
            hitplayer(s, v);
            if (!playerlist.live(this)) return 0;
        }
        for (const hostagetarget* h : nearhostages) {
            Thostage& hs = *h->h;
            if (std::fabs(s.px - hs.x) > 12 || std::fabs(s.py - hs.y) > 12) continue;
            if (hs.health <= 0 || hs.temp != 0 || !hostagelist.live(&hs)) continue;
            hithostage(s, hs);
            if (!playerlist.live(this)) return 0;
        }
        if (hitobjects(s) && !playerlist.live(this)) return 0;

        trail(s, int(step), range, every, length);
        if (s.ended) break;
    }
    endeffects(s, mx, my, angleoffset);
    return 0;
}

} // namespace fw
