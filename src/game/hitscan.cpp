// The instant-hit trace (see hitscan.h).
//
// A trace is instantaneous: who can be hit and where they stand are taken
// when it starts, and only what lies near the line can be hit. So that a
// long beam does not test every player at every pixel, the players and
// hostages whose boxes reach the point's tile are gathered again only when
// the point enters another tile; the walk still tests each of them at each
// step of that tile, in list order, exactly as a walk over every player
// would. Turrets fire dozens of these traces a second among every player and
// NPC of the map.
//
// Hits, hooks and kills can free anybody, the shooter, the victims and the
// firing object included (a team kill kick, a kill): the records stay
// readable because the trace holds them, every one is looked at only while
// still listed, and a shooting player who is gone ends the trace at once.
#include "game/hitscan.h"

#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/hooks.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/gamerules.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/sound.h"
#include "world/tiles.h"
#include "world/triggers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace fw {

namespace {

// The tile a position belongs to for gathering: rounded down, so that a box
// reaching 12 pixels from the position never leaves the neighbouring tiles.
int gathertile(float v) {
    return static_cast<int>(std::floor(saneposition(v, 0) / tilesize));
}

// The point of a trace is always finite (a sane start moved at most a
// bounded number of unit steps), so the per-step tile lookups skip the
// checks for NaN that pixeltile and gathertile need for positions from
// outside; they give the same tiles.
inline int steptile(float v) {
    return std::fabs(v) <= maxpixelcoord ? static_cast<int>(v / tilesize) : offmaptile;
}
inline int steppixel(float v) {
    return static_cast<int>(std::clamp(v, -maxpixelcoord, maxpixelcoord));
}
inline int stepgathertile(float v) {
    return static_cast<int>(std::floor(std::clamp(v, -maxpixelcoord, maxpixelcoord) / tilesize));
}

bool holdsshield(const Tpl& p) {
    return p.weapon != nullptr && p.weapon->typ == it_shield;
}

// A player who may be hit, where the trace sees him.
struct target {
    std::shared_ptr<Tpl> p;
    float x, y;
    int tx, ty;
};
struct hostagetarget {
    std::shared_ptr<Thostage> h;
    int tx, ty;
};

// Where the trace sees a victim: where he stands, or on a host that
// compensates lag, where he stood the shooter's ping ago by his history
// (entry 1 the newest; a shorter history gives its oldest entry).
void testposition(const Tpl& shooter, const Tpl& v, float& x, float& y) {
    x = v.x;
    y = v.y;
    if (hosting != 1 || cfg::mp_lagcompensation <= 0 || shooter.ping < 100 || shooter.ping > 65533) return;
    if (v.nodes.empty()) return;
    const size_t n = static_cast<size_t>(std::min(cfg::mp_lagcompensation, shooter.ping / 100));
    const Tpln& node = v.nodes.size() >= n ? v.nodes[n - 1] : v.nodes.back();
    x = float(node.x);
    y = float(node.y);
}

void play(const audio::SoundPtr& s, float x, float y) {
    playsoundat(s, pixelint(x), pixelint(y), 1.0f, 0);
}

// The melee weapon's sound on a body.
void fleshsound(int meleetype, float x, float y) {
    switch (meleetype) {
    case it_knife:
        play(snd_knifehit, x, y);
        break;
    case it_machete:
        play(snd_machetehit, x, y);
        break;
    case it_claw:
        play(snd_zmhit, x, y);
        break;
    default:
        play(snd_flesh[sys::rand(0, 2)], x, y);
        break;
    }
}

// Blood thrown from a body in the trace's direction, in the given colour
// (-1: the default), by the gore setting; with `spots` half as many (rounded
// up) smaller spots after the sprays.
void bleed(float x, float y, float dir, int r, int g, int b, bool spots) {
    static constexpr int lo[5] = {0, 2, 5, 10, 20}, hi[5] = {0, 3, 10, 20, 35};
    const int level = std::min<int>(cfg::gore, 4);
    if (level <= 0) return;
    const int n = sys::rand(lo[level], hi[level]);
    const int bx = pixelint(x), by = pixelint(y);
    for (int i = 0; i < n; ++i) {
        const int jx = sys::rand(-5, 5), jy = sys::rand(-5, 5), jdir = sys::rand(-15, 15);
        Tp::sprayblood(bx + jx, by + jy, truncint(dir) + jdir, r, g, b);
    }
    if (!spots) return;
    for (int i = 0; i < (n + 1) / 2; ++i) {
        const int jx = sys::rand(-5, 5), jy = sys::rand(-5, 5), jdir = sys::rand(-15, 15);
        Tp* p = Tp::sprayblood(bx + jx, by + jy, truncint(dir) + jdir, r, g, b);
        p->sx *= 0.5f;
    }
}

// The colour an NPC bleeds by its kind: headcrabs, snarks and vortigaunts
// green or yellow, the rest red. The plain colours are fixed, the varied
// ones take a random shade.
void plainnpcblood(int kind, int& r, int& g, int& b) {
    r = g = b = -1;
    if (kind == npc_headcrab) r = 180, g = 200, b = 0;
    if (kind == npc_snark || kind == npc_vortigaunt) r = 40, g = 200, b = 0;
}
void variednpcblood(const Tdo& o, int& r, int& g, int& b) {
    r = g = b = -1;
    if (o.typ != do_npc) return;
    if (o.player == 2 || o.player == 4) r = sys::rand(140, 200), g = 230, b = 0;
    if (o.player == 3) r = sys::rand(120, 180), g = 255, b = 0;
}

// The laser's colour by the weapon's mode.
void lasercolour(int mode, int& r, int& g, int& b) {
    static constexpr int sets[4][3] = {{255, 0, 0}, {0, 255, 0}, {60, 120, 255}, {255, 255, 0}};
    const int* c = sets[mode >= 0 && mode < 4 ? mode : 0];
    r = c[0], g = c[1], b = c[2];
}
void shooterlasercolour(const Tpl* shooter, int& r, int& g, int& b) {
    lasercolour(shooter != nullptr && shooter->weapon != nullptr ? shooter->weapon->mode : 0, r, g, b);
}
void greencolour(float* col) {
    col[0] = float(sys::rand(0, 50)), col[1] = float(sys::rand(100, 255)), col[2] = 0;
}

// A trace under way: its parameters, the point and what it left behind.
struct walk {
    const hitscan& s;
    float px, py;
    int wallblood = 0;
    bool ended = false;

    bool shootergone() const { return s.shooter != nullptr && !playerlist.live(s.shooter); }
};

// The marks of a wall the point entered.
void wallmarks(walk& w) {
    const hitscan& s = w.s;
    switch (s.look) {
    case hitlook::gun:
    case hitlook::turretgun:
    case hitlook::turretbeam: {
        // A player's bullet holes the wall a pixel further on, an object's a
        // pixel back.
        const float ahead = s.look == hitlook::gun ? 1.0f : -1.0f;
        Tp::Create(pt_bullethole, w.px + ahead * s.dx, w.py - ahead * s.dy, -1);
        Tp* dust = Tp::Create(pt_smoke, w.px, w.py, -1);
        dust->fx = -s.dx * 0.5f;
        dust->fy = s.dy * 0.5f;
        if (sys::rand(1, 3) == 1) {
            Tp::Create(pt_muzzleflash, w.px, w.py, -1);
            play(snd_ric[sys::rand(0, 4)], w.px, w.py);
        }
        break;
    }
    case hitlook::melee:
        Tp::Create(pt_smoke, w.px, w.py, -1);
        switch (s.meleetype) {
        case it_machete:
            play(snd_machetehitwall, w.px, w.py);
            break;
        case it_claw:
            play(snd_zmattack[sys::rand(0, 1)], w.px, w.py);
            break;
        case it_wrench:
            break;
        default:
            play(snd_knifehitwall, w.px, w.py);
            break;
        }
        break;
    case hitlook::laser:
    case hitlook::flame:
        break;
    }
    if (w.wallblood > 0) {
        const bool paint =
            cfg::gore >= 3 || (cfg::gore == 2 && sys::rand(1, 2) == 1) || (cfg::gore == 1 && sys::rand(1, 3) == 1);
        if (paint) Tp::wallblood(pixelint(w.px), pixelint(w.py));
    }
}

// The object standing in the wall the point entered.
void hitwallobject(walk& w, int tx, int ty) {
    const hitscan& s = w.s;
    Tdo* o = Tdo::getatpos(tx, ty, -1);
    if (o == nullptr) return;
    const auto keepobject = dolist.share(o);
    const int back = truncint(s.dir + 180);
    if (s.wallobject == hitwallobject::any) {
        if (o->typ == do_wall1 || o->typ == do_wall2 || o->typ == do_wall3 || o->typ == do_dispenser)
            for (int i = 0; i < 2; ++i) Tp::breakable(pixelint(w.px), pixelint(w.py), 1, back);
        if (hosting == 1) o->damage(s.damage, s.credit);
        return;
    }
    if (o->typ < 0 || o->typ >= dotypecount ||
        (dotkind[size_t(o->typ)] != dokind_building && dotkind[size_t(o->typ)] != dokind_mine))
        return;
    Tpl* self = s.shooter;
    int value = s.damage, cost = 0;
    if (self != nullptr && s.meleetype == it_wrench && o->sameteam(self) == 1) {
        value = 0;
        const int full = dothealth[size_t(o->typ)];
        const bool upgradeable = dotupgradepoints[size_t(o->typ)] > 0;
        if (hosting == 1) {
            if (o->health < full && self->money >= 50) {
                value = -15;
                cost = 50;
                play(snd_repair, w.px, w.py);
            } else if (o->health >= full && upgradeable && self->money >= 100) {
                play(snd_build, w.px, w.py);
                if (o->doupgrade(self->id) == 1 && playerlist.live(self))
                    gamerules.setplayer(self->id, pv_money, self->money - 100);
            }
        } else if (o->health < 100 && self->money >= 50) {
            play(snd_repair, w.px, w.py);
        } else if (upgradeable && self->money >= 100) {
            play(snd_build, w.px, w.py);
        }
    }
    if (value > 0) {
        static constexpr int debris[] = {1, 3, 4, 5, 7, 8, 9, 11, 12, 15};
        if (std::find(std::begin(debris), std::end(debris), o->typ) != std::end(debris))
            for (int i = 0; i < 2; ++i) Tp::breakable(pixelint(w.px), pixelint(w.py), 1, back);
    }
    if (hosting == 1 && value != 0 && dolist.live(o) && !w.shootergone())
        if (o->damage(value, s.credit) == 1 && cost > 0 && !w.shootergone())
            gamerules.setplayer(self->id, pv_money, self->money - cost);
}

// The wall the point entered: effects, breakables and hit triggers, and the
// object standing in it.
void hitwall(walk& w, int tx, int ty) {
    const hitscan& s = w.s;
    wallmarks(w);
    if (mapentity.get(tx, ty) != 0)
        if (Te* e = Te::get(tx, ty)) {
            if (e->typ == ent_env_breakable) {
                const int back = truncint(s.dir + 180);
                Tp::breakable(pixelint(w.px), pixelint(w.py), e->ints[2], back);
                Tp::breakable(pixelint(w.px), pixelint(w.py), e->ints[2], back);
                if (hosting == 1) {
                    e->ints[1] = truncint(double(e->ints[1]) - s.damage);
                    if (e->ints[1] < 1) Tee::run(tx, ty, 1, 0, 1, 0, s.breakcredit);
                }
            } else if (e->typ == ent_trigger_hit && e->state == 0 && hosting == 1) {
                const int team = s.teamof != nullptr ? s.teamof->team : 0;
                if (!s.teamtriggers || e->ints[0] == 0 || (e->ints[0] == 1 && team == 1) ||
                    (e->ints[0] == 2 && team > 1))
                    e->triggerentities(1);
            }
        }
    if (w.shootergone()) return;
    hitwallobject(w, tx, ty);
}

// Whether a hit on the victim hurts him, decided on the host.
bool hurts(const hitscan& s, const Tpl& v) {
    const size_t gm = gamemodeindex();
    if (s.teams == hitteams::turret) {
        const Tpl* by = s.teamof != nullptr && playerlist.live(s.teamof) ? s.teamof : nullptr;
        return by == nullptr || gmteams[gm] == 0 || (v.team == 1 && by->team > 1) ||
               (v.team > 1 && by->team == 1);
    }
    const int team = s.teamof != nullptr ? s.teamof->team : 0;
    if (cfg::sv_friendlyfire[1] != 0) return !(gm == gm_zombies && team == 1 && v.team == 1);
    if (gmteams[gm] == 0) return true;
    const int a = sideof(team), b = sideof(v.team);
    return a != 0 && b != 0 && a != b;
}

// One player in the box of the point.
void hitplayer(walk& w, Tpl& v) {
    const hitscan& s = w.s;
    v.temp = 1;
    if (holdsshield(v)) {
        // The shield faces the shooting player where he stands, or an
        // object's muzzle.
        const double fx = s.shooter != nullptr ? double(s.shooter->x) : double(s.mx);
        const double fy = s.shooter != nullptr ? double(s.shooter->y) : double(s.my);
        const float towards = float(std::atan2(fx - v.x, double(v.y) - fy) * 180.0 / std::numbers::pi);
        const bool facing = std::fabs(angledelta(v.rot, towards)) < 55;
        const int team = s.teamof != nullptr ? s.teamof->team : 0;
        const bool friendly = s.friendlyshields && gmteams[gamemodeindex()] != 0 && sideof(team) != 0 &&
                              sideof(team) == sideof(v.team);
        if (facing || friendly) {
            Tp::Create(pt_muzzleflash, w.px, w.py, -1);
            play(snd_ricmetal[sys::rand(0, 1)], w.px, w.py);
            if (v.recoil < 3) v.recoil = float(facing ? sys::rand(2, 5) : sys::rand(1, 2));
            w.ended = true;
            return;
        }
    }
    if (v.rsarmor != 0) return;
    // Blood flies from where he was hit, whatever the hit's hooks do.
    const float vx = v.x, vy = v.y;
    if (hosting == 1) {
        if (hurts(s, v))
            gamerules.hosthit(v.id, s.credit, s.damage, s.weapon, 0);
        else if (s.teams == hitteams::shot)
            callhook("hit", {v.id, s.credit, s.held, 0, 0});
        if (w.shootergone()) return;
    }
    // A Wrench does not hurt the own side's players and leaves them clean.
    if (s.meleetype == it_wrench && s.teamof != nullptr && cfg::sv_friendlyfire[1] == 0 &&
        sideof(s.teamof->team) != 0 && sideof(s.teamof->team) == sideof(v.team))
        return;
    if (s.look == hitlook::melee) fleshsound(s.meleetype, w.px, w.py);
    if (cfg::gore > 0) {
        w.wallblood = sys::rand(70, 100);
        bleed(vx, vy, s.dir, -1, -1, -1, s.blood == hitblood::sprayandspots);
    }
}

void hithostage(walk& w, Thostage& h) {
    const hitscan& s = w.s;
    h.temp = 1;
    const float hx = h.x, hy = h.y;
    if (hosting == 1 && cfg::mp_vulnerablehostages[1] != 0) {
        h.damage(s.credit, s.damage);
        if (w.shootergone()) return;
    }
    if (s.look == hitlook::melee) fleshsound(s.meleetype, w.px, w.py);
    if (cfg::gore > 0) {
        w.wallblood = sys::rand(70, 100);
        bleed(hx, hy, s.dir, -1, -1, -1, s.blood == hitblood::sprayandspots);
    }
}

// The objects whose rectangles hold the point. False when the shooting
// player is gone.
bool hitobjects(walk& w) {
    const hitscan& s = w.s;
    if (Tdoc::checkpointcollision(steppixel(w.px), steppixel(w.py)) != 1) return true;
    const std::vector<int> hit = dochitlist;
    for (int oid : hit) {
        Tdo* o = dolist.get(oid);
        if (o == nullptr || o == s.ownobject || o->health <= 0 || o->coltemp != 0) continue;
        const auto keepobject = dolist.share(o);
        o->coltemp = 1;
        const float ox = o->x, oy = o->y;
        int r = -1, g = -1, b = -1;
        const bool varied = s.blood == hitblood::spray;
        if (varied) variednpcblood(*o, r, g, b); // its shade is drawn before the hit's own randomness
        if (hosting == 1) {
            o->damage(s.damage, s.credit);
            if (w.shootergone()) return false;
        }
        if (s.look == hitlook::melee) fleshsound(s.meleetype, w.px, w.py);
        if (cfg::gore <= 0) continue;
        if (varied) {
            bleed(ox, oy, s.dir, r, g, b, false);
        } else if (o->typ == do_npc) {
            plainnpcblood(o->player, r, g, b);
            bleed(ox, oy, s.dir, r, g, b, true);
        }
    }
    return true;
}

// The particles along the path at step `step`; `every` is the particle
// setting's interval.
void trail(const walk& w, int64_t step, int every) {
    const hitscan& s = w.s;
    switch (s.look) {
    case hitlook::gun:
    case hitlook::turretgun:
        if (cfg::visibleshots != 0 && every > 0 && step > s.traillength && sys::rand(1, every) == 1) {
            const int jx = sys::rand(-2, 2), jy = sys::rand(-2, 2);
            Tp* p = Tp::Create(pt_spark, w.px + float(jx), w.py + float(jy), -1);
            p->fx = s.dx * 5;
            p->fy = -s.dy * 5;
        }
        break;
    case hitlook::laser:
        if (every / 3 > 0 && sys::rand(1, every / 3) == 1) {
            Tp* p = Tp::Create(pt_fireglow, w.px, w.py, -1);
            int r, g, b;
            shooterlasercolour(s.shooter, r, g, b);
            p->col[0] = float(r), p->col[1] = float(g), p->col[2] = float(b);
        }
        break;
    case hitlook::turretbeam:
        if (every > 0 && sys::rand(1, (every + 2) / 3) == 1)
            greencolour(Tp::Create(pt_fireglow, w.px, w.py, -1)->col);
        break;
    case hitlook::flame:
        if (step % 5 == 0 && s.range - step > 20) {
            const int band = step < 30 ? 0 : step < 60 ? 1 : step < 120 ? 2 : 3;
            const float spread = float(2 + 3 * band);
            const double jx = sys::rnd(-spread, spread), jy = sys::rnd(-spread, spread);
            Tp* p = Tp::Create(pt_flame, w.px + float(jx), w.py + float(jy), -1);
            p->sx = 0.2f + 0.15f * float(band);
            p->a = 0.4f + 0.15f * float(band);
        }
        break;
    case hitlook::melee:
        break;
    }
}

// The tracer's five line particles from the muzzle to the end, fading or not.
void tracerlines(const walk& w, bool fading) {
    const hitscan& s = w.s;
    const float jx = s.mx + float(sys::rnd(-1, 1)), jy = s.my + float(sys::rnd(-1, 1));
    const float ex = w.px + float(sys::rnd(-3, 3)), ey = w.py + float(sys::rnd(-3, 3));
    for (int i = 0; i < 5; ++i) {
        Tp* p = Tp::Create(pt_tracer, jx + (ex - jx) * float(i) / 5, jy + (ey - jy) * float(i) / 5, -1);
        p->fx = jx + (ex - jx) * float(i + 1) / 5;
        p->fy = jy + (ey - jy) * float(i + 1) / 5;
        if (fading) p->a = 1.0f - 0.15f * float(i);
    }
}

// The effects at the muzzle and along the whole path once the trace ended.
void endeffects(const walk& w) {
    const hitscan& s = w.s;
    const float mx = s.mx, my = s.my;
    switch (s.look) {
    case hitlook::gun:
        if (cfg::visibleshots != 0) tracerlines(w, false);
        if (s.mainpellet) {
            Tp::Create(pt_muzzleflash, mx, my, -1);
            if (cfg::particles >= 4 && cfg::light != 0) {
                const int jx = sys::rand(-2, 2), jy = sys::rand(-2, 2);
                Tp::CreateLight(pixelint(mx) + jx, pixelint(my) + jy, 255, 255, 0, 100, 25);
            }
        }
        Tp::Create(pt_smoke, mx, my, -1);
        if (cfg::bullets != 0 && s.mainpellet && s.shooter != nullptr) {
            Tp* shell = Tp::Create(pt_shell, s.shooter->x + s.dy * 8, s.shooter->y + s.dx * 8, -1);
            shell->fx = s.dy * 2;
            shell->fy = s.dx * 2;
        }
        break;
    case hitlook::laser: {
        int r, g, b;
        shooterlasercolour(s.shooter, r, g, b);
        Tp* beam = Tp::Create(pt_tracer, mx, my, -1);
        beam->fx = w.px;
        beam->fy = w.py;
        beam->col[0] = float(r), beam->col[1] = float(g), beam->col[2] = float(b);
        if (cfg::particles >= 4 && cfg::light != 0) {
            const int jx = sys::rand(-2, 2), jy = sys::rand(-2, 2);
            Tp::CreateLight(pixelint(mx) + jx, pixelint(my) + jy, r, g, b, 100, 5);
        }
        break;
    }
    case hitlook::turretgun:
        playsoundat(itemsound[40], pixelint(mx), pixelint(my), 1.0f, 0);
        if (cfg::visibleshots != 0) tracerlines(w, true);
        for (const int typ : {pt_muzzleflash, pt_smoke}) {
            const int jx = sys::rand(-2, 2), jy = sys::rand(-2, 2);
            Tp::Create(typ, mx + float(jx), my + float(jy), -1);
        }
        if (cfg::bullets != 0) {
            Tp* shell = Tp::Create(pt_shell, mx + s.dy * 4, my + s.dx * 4, -1);
            shell->fx = s.dy * 2;
            shell->fy = s.dx * 2;
        }
        break;
    case hitlook::turretbeam: {
        Tp* beam = Tp::Create(pt_tracer, mx, my, -1);
        beam->fx = w.px;
        beam->fy = w.py;
        greencolour(beam->col);
        break;
    }
    case hitlook::melee:
    case hitlook::flame:
        break;
    }
}

} // namespace

int64_t tracehitscan(const hitscan& s) {
    walk w{s, s.x, s.y};
    const auto keepshooter = playerlist.share(s.shooter);
    const auto keepowner = playerlist.share(const_cast<Tpl*>(s.teamof));
    const auto keepobject = dolist.share(const_cast<Tdo*>(s.ownobject));

    // Only what lies near the line can be hit: the players whose boxes and
    // the rectangles that reach the line's bounding box. The far end is
    // widened by an eighth of the range, more than the rounding of the
    // point's steps adds up to at any position a trace can reach.
    const float slack = 13 + float(s.range) / 8;
    const float ex = s.x + float(s.range) * s.dx, ey = s.y - float(s.range) * s.dy;
    const float left = std::min(s.x, ex) - slack, right = std::max(s.x, ex) + slack;
    const float top = std::min(s.y, ey) - slack, bottom = std::max(s.y, ey) + slack;

    // Who can be hit, where the trace sees them, and the markers cleared.
    std::vector<target> players;
    playerlist.each([&](Tpl& v) {
        v.temp = 0;
        if (&v == s.shooter) return;
        float vx = v.x, vy = v.y;
        if (s.lagcompensation && s.shooter != nullptr) testposition(*s.shooter, v, vx, vy);
        vx = saneposition(vx, 0);
        vy = saneposition(vy, 0);
        if (vx < left || vx > right || vy < top || vy > bottom) return;
        players.push_back({playerlist.share(&v), vx, vy, gathertile(vx), gathertile(vy)});
    });
    std::vector<hostagetarget> hostages;
    if (s.hostages)
        hostagelist.each([&](Thostage& h) {
            h.temp = 0;
            hostages.push_back({hostagelist.share(&h), gathertile(h.x), gathertile(h.y)});
        });
    bool rectangles = false;
    dolist.each([&](Tdo& o) {
        o.coltemp = 0;
        if (o.col == nullptr || rectangles) return;
        const float l = o.x + float(o.col->xo), t = o.y + float(o.col->yo);
        rectangles = l <= right && l + float(o.col->w) >= left && t <= bottom && t + float(o.col->h) >= top;
    });
    const bool bodies = !players.empty() || !hostages.empty();

    static constexpr int intervals[5] = {0, 40, 30, 20, 10};
    const int every = intervals[std::clamp<int>(cfg::particles, 0, 4)];

    std::vector<const target*> nearplayers;
    std::vector<const hostagetarget*> nearhostages;
    int gx = offmaptile, gy = offmaptile; // the tile the near lists were gathered for
    int wx = offmaptile, wy = offmaptile; // the tile last looked at for a wall
    int64_t step = 1;
    for (; step <= s.range; ++step) {
        if (w.wallblood > 0) --w.wallblood;
        w.px += s.dx;
        w.py -= s.dy;

        // A wall can only begin where the point enters another tile.
        const int tx = steptile(w.px), ty = steptile(w.py);
        if ((tx != wx || ty != wy) && !(tx == s.passtilex && ty == s.passtiley)) {
            wx = tx;
            wy = ty;
            if (inmap(tx, ty) == 1 && tileclassof(maptile.get(tx, ty)) == 0) {
                hitwall(w, tx, ty);
                if (w.shootergone()) return step;
                w.ended = true;
            }
        }

        if (bodies) {
            // At a position that is not negative and within the pixel range
            // the two roundings agree: the wall's tile is the gathering's.
            const bool plainx = w.px >= 0 && w.px <= maxpixelcoord, plainy = w.py >= 0 && w.py <= maxpixelcoord;
            const int cx = plainx ? tx : stepgathertile(w.px), cy = plainy ? ty : stepgathertile(w.py);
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
                if (std::fabs(w.px - t->x) > 12 || std::fabs(w.py - t->y) > 12) continue;
                Tpl& v = *t->p;
                if (v.health <= 0 || v.temp != 0 || !playerlist.live(&v)) continue;
                hitplayer(w, v);
                if (w.shootergone()) return step;
            }
            for (const hostagetarget* h : nearhostages) {
                Thostage& hs = *h->h;
                if (std::fabs(w.px - hs.x) > 12 || std::fabs(w.py - hs.y) > 12) continue;
                if (hs.health <= 0 || hs.temp != 0 || !hostagelist.live(&hs)) continue;
                hithostage(w, hs);
                if (w.shootergone()) return step;
            }
        }
        if (rectangles && !hitobjects(w)) return step;

        trail(w, step, every);
        if (w.ended) break;
    }
    endeffects(w);
    return std::min(step, s.range);
}

} // namespace fw
