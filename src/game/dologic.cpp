// The dynamic objects' two per-frame passes: the ground pass (wire, gate
// fields, mines, construction sites, teleporters, portals, NPCs and ground
// images) and the wall pass (walls, turrets, dispensers, supplies, laser
// mines and wall images). Objects have no update step of their own: what
// they do each frame runs here, while they are drawn, on every machine; the
// deciding parts (timers that finish, heal, pay, deliver and trigger) run
// only on the host and reach the clients through the state messages.
//
// Anything called from a pass can free objects, the one being drawn among
// them: a site that completes is replaced under its id, a laser mine or a
// mine explodes, a shot kills an NPC. The walk is over the record list, so
// the next object is always reached; after each call that can free, the
// pass goes on with an object only while it is still listed.
#include "game/dynobj.h"

#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/gamerules.h"
#include "game/items.h"
#include "game/netsend.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "world/freeline.h"
#include "world/lighting/slengine.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"

#include "game/dopass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace fw {

int dohudimages;
int64_t doshotsteps, doturretscans, donpcthinks;

void resetdologic() {
    clearvalues(dohudimages, doshotsteps, doturretscans, donpcthinks);
}
const resetat registereddologic(resetstage::records, resetdologic);

namespace dopass {

float sindeg(double deg) {
    return float(std::sin(deg * std::numbers::pi / 180.0));
}
float cosdeg(double deg) {
    return float(std::cos(deg * std::numbers::pi / 180.0));
}

void teamcolour(int team, int& r, int& g, int& b) {
    // Team bytes come from the wire and scripts: only 0, 1 and 2 (3 the
    // VIP, who plays with 2) have colours; anything else glows neutral.
    if (team == 1)
        r = 255, g = 0, b = 0;
    else if (team == 2 || team == 3)
        r = 0, g = 0, b = 255;
    else
        r = 255, g = 255, b = 0;
}

void lit(const Tdo& o) {
    gfx::setcolor(255, 255, 255);
    if (cfg::light == 0) return;
    const int tx = pixeltile(o.x), ty = pixeltile(o.y);
    if (SL_GetTileLight(tx, ty) > 0) {
        const int l = SL_AverageLight(tx, ty);
        gfx::setcolor(l, l, l);
    }
}

void glow(float cx, float cy, int team, float scale, float rot, float alpha) {
    int r, g, b;
    teamcolour(team, r, g, b);
    glowcolour(cx, cy, r, g, b, scale, rot, alpha);
}

void glowcolour(float cx, float cy, int r, int g, int b, float scale, float rot, float alpha) {
    gfx::setblend(gfx::Blend::Light);
    gfx::setcolor(r, g, b);
    gfx::setalpha(alpha);
    gfx::setscale(scale, scale);
    gfx::setrotation(rot);
    gfx::drawimage(flareimg, cx, cy);
    gfx::setscale(1, 1);
    gfx::setrotation(0);
}

void shadow(float cx, float cy, float alpha, float scale) {
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setcolor(0, 0, 0);
    gfx::setalpha(alpha);
    gfx::setscale(scale, scale);
    gfx::setrotation(0);
    gfx::drawimage(shadowimg, cx, cy);
    gfx::setscale(1, 1);
}

void strip(float cx, float cy, int frame, float rot) {
    gfx::setrotation(rot);
    gfx::drawimage(buildingsimg, cx, cy, frame);
    gfx::setrotation(0);
}

} // namespace dopass

namespace {

using namespace dopass;

// Whether an object standing on a tile shows on the screen, and where its
// tile's centre is drawn.
bool onscreen(const Tdo& o, float& cx, float& cy) {
    const int sx = truncint(double(o.x) - viewx), sy = truncint(double(o.y) - viewy);
    cx = float(sx) + 16;
    cy = float(sy) + 16;
    return sx >= -31 && sx <= 640 && sy >= -31 && sy <= 480;
}

double clocknow() {
    return double(clockms);
}

// Whether a timer that exists has reached its deadline.
bool due(const std::shared_ptr<Ttimer>& t) {
    return t != nullptr && clocksub(clockms, t->time) >= 0;
}

// The 8 neighbours of tile (tx, ty) in random order: the first inside the
// map on a floor gets the item; none when all 8 are walls or off the map.
void spawnnear(int typ, int tx, int ty) {
    static constexpr int dirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    std::array<int, 8> left{0, 1, 2, 3, 4, 5, 6, 7};
    for (int n = 8; n > 0; --n) {
        const int pick = sys::rand(0, n - 1);
        const int d = left[size_t(pick)];
        left[size_t(pick)] = left[size_t(n - 1)];
        const int nx = tx + dirs[d][0], ny = ty + dirs[d][1];
        if (inmap(nx, ny) == 1 && tileclassof(maptile.get(nx, ny)) == 1) {
            gamerules.spawnitem(typ, nx, ny, -1, 0);
            return;
        }
    }
}

// Ground items within one tile of (tx, ty): of that type (0: any).
int itemsnear(int tx, int ty, int typ) {
    int n = 0;
    itemlist.each([&](Titem& it) {
        if (it.player != 0 || (typ != 0 && it.typ != typ)) return;
        if (std::fabs(it.x - float(tx)) <= 1 && std::fabs(it.y - float(ty)) <= 1) ++n;
    });
    return n;
}

void dispenser(Tdo& o) {
    if (hosting != 1 || secondtick == 0) return;
    const float cx = o.x + 16, cy = o.y + 16;
    const int side = sideof(o.team);
    playerlist.each([&](Tpl& p) {
        if (p.team <= 0 || p.health <= 0) return;
        if (std::fabs(p.x - cx) >= 48 || std::fabs(p.y - cy) >= 48) return;
        if (side != 0 && sideof(p.team) != side) return;
        if (cfg::mp_dispenser_health > 0 && p.health < p.maxhealth)
            gamerules.setplayer(p.id, pv_health,
                                int(std::min<int64_t>(int64_t(p.health) + cfg::mp_dispenser_health, INT32_MAX)));
        if (!playerlist.live(&p)) return;
        if (cfg::mp_dispenser_money > 0 && p.money < 16000)
            gamerules.setplayer(p.id, pv_money,
                                int(std::min<int64_t>(int64_t(p.money) + cfg::mp_dispenser_money, 16000)));
    });
    if (!dolist.live(&o)) return;
    o.countdown += 1;
    int ammo = 0;
    if (o.countdown == 5) ammo = it_secondaryammo;
    if (o.countdown > 9) {
        o.countdown = 0;
        ammo = it_primaryammo;
    }
    const int tx = pixeltile(o.x), ty = pixeltile(o.y);
    if (ammo != 0 && itemsnear(tx, ty, ammo) == 0) spawnnear(ammo, tx, ty);
}

void supply(Tdo& o) {
    if (hosting != 1 || secondtick == 0) return;
    o.countdown += 1;
    if (o.countdown <= 6) return;
    o.countdown = 0;
    const std::string& list = cfg::mp_supply_items[1];
    if (o.mode < 1 || size_t(o.mode) > list.size()) return;
    const int typ = static_cast<uint8_t>(list[size_t(o.mode) - 1]);
    const int tx = pixeltile(o.x), ty = pixeltile(o.y);
    if (typ != 0 && itemsnear(tx, ty, 0) < 3) spawnnear(typ, tx, ty);
}

// The teleporter entrance reloads on the host: a use sets mode 0, and after
// mp_teleportreload seconds it is ready again for every machine.
void teleporter(Tdo& o) {
    if (hosting != 1 || o.mode != 0) return;
    if (o.t1 == nullptr) {
        const int64_t ms = std::clamp<int64_t>(int64_t(cfg::mp_teleportreload) * 1000, 0, INT32_MAX);
        o.t1 = Ttimer::set(int32_t(ms));
    } else if (due(o.t1)) {
        o.getdata(5);
    }
}

// The finished building replaces the site under its id (a site whose mode
// names no building never completes).
void constructionsite(Tdo& o) {
    if (hosting != 1 || !due(o.t1)) return;
    if (o.mode < 0 || o.mode >= dotypecount || dotkind[size_t(o.mode)] != 1) return;
    sendjoined(dodatamessage(o.id, dodata_complete), 1);
    o.getdata(1);
}

void portal(Tdo& o, float cx, float cy) {
    const bool orange = o.typ == do_orangeportal;
    const int r = orange ? 255 : 50, g = orange ? 128 : 100, b = orange ? 0 : 255;
    if (o.mode == obj_unready) {
        o.mode = obj_ready;
        Tp* p = Tp::Create(pt_glow, o.x + 16, o.y + 16, -1);
        p->sx = 1.5f;
        p->col[0] = float(orange ? 200 : 50), p->col[1] = 100, p->col[2] = float(orange ? 0 : 255);
    }
    shadow(cx, cy, 0.4f, 0.5f);
    const double t = clocknow();
    glowcolour(cx, cy, r, g, b, 0.6f, float((t + o.rot) / 20), 1);
    const float scale = 0.4f + 0.3f * std::fabs(sindeg(t / 30));
    for (int i = 1; i <= 8; ++i) {
        const double a = t / 10 + 45.0 * i;
        glowcolour(cx + sindeg(a) * 10, cy - cosdeg(a) * 10, r, g, b, scale, float(-(t + o.rot) / 10), 1);
    }
}

void groundobject(Tdo& o) {
    float cx = 0, cy = 0;
    const bool visible = o.typ != do_npc && o.typ != do_image && onscreen(o, cx, cy);
    const double t = clocknow();
    const float wave = float(t / 8 + o.x + o.y);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    gfx::setcolor(255, 255, 255);
    switch (o.typ) {
    case do_barbedwire: // barbed wire, shaking after a contact
        if (!visible) break;
        strip(cx, cy, 1, o.rot + 90 + (o.mode > 0 ? float(o.mode) * sindeg(o.mode * 40.0) / 3 : 0));
        if (o.mode > 0) o.mode -= 1;
        break;
    case do_gatefield: { // gate field
        if (!visible) break;
        shadow(cx, cy, 0.4f, 2);
        int r, g, b;
        teamcolour(o.team, r, g, b);
        gfx::setblend(gfx::Blend::Light);
        gfx::setcolor(r, g, b);
        gfx::setalpha(0.3f + 0.7f * std::fabs(sindeg(wave)));
        strip(cx, cy, 5, 0);
        break;
    }
    case do_mine: // mine
        if (!visible) break;
        shadow(cx, cy, 0.4f, 0.5f);
        glow(cx, cy, gmteams[gamemodeindex()] == 0 ? 0 : o.team, 0.3f, float(t / 10),
             std::fabs(sindeg(t / 10 + o.x + o.y)));
        break;
    case do_site: // construction site
        if (visible) {
            strip(cx, cy, 7, 0);
            if (cfg::particles != 0 && frameflip == 1) {
                const int jx = sys::rand(-10, 10), jy = sys::rand(-10, 10);
                Tp* p = Tp::Create(pt_smoke, o.x + 16 + float(jx), o.y + 16 + float(jy), -1);
                p->a = float(sys::rnd(0.3, 0.6));
                p->sx = float(sys::rnd(0.4, 0.9));
                p->fx = float(sys::rnd(-0.2, 0.2));
                p->fy = float(sys::rnd(-0.2, 0.2));
                p->rots = float(sys::rnd(-0.5, 0.5));
            }
        }
        constructionsite(o);
        break;
    case do_teleporterentrance: { // teleporter entrance
        if (visible) {
            shadow(cx, cy, 0.5f, 2.3f);
            int r, g, b;
            teamcolour(o.team, r, g, b);
            gfx::setblend(gfx::Blend::Light);
            gfx::setcolor(r, g, b);
            gfx::setalpha(1);
            strip(cx, cy, 8, 0);
            gfx::setalpha(std::fabs(sindeg(wave)));
            strip(cx, cy, 8, 0);
            if (o.mode == obj_ready) {
                const float scale = 0.5f + 0.5f * std::fabs(sindeg(t / 30));
                for (int i = 1; i <= 4; ++i) {
                    const double a = t / 10 + 90.0 * i;
                    glow(cx + sindeg(a) * 20, cy - cosdeg(a) * 20, o.team, scale, 0, 1);
                }
            }
        }
        teleporter(o);
        break;
    }
    case do_teleporterexit: { // teleporter exit
        if (!visible) break;
        shadow(cx, cy, 0.5f, 2.3f);
        int r, g, b;
        teamcolour(o.team, r, g, b);
        gfx::setblend(gfx::Blend::Light);
        gfx::setcolor(r, g, b);
        gfx::setalpha(0.7f + 0.3f * std::fabs(sindeg(wave)));
        strip(cx, cy, 9, 0);
        break;
    }
    case do_orangeportal:
    case do_blueportal:
        if (visible) portal(o, cx, cy);
        break;
    case do_npc:
        drawnpc(o);
        updatenpc(o);
        break;
    case do_image:
        drawimageobject(o, 0);
        break;
    default:
        break;
    }
}

// Where a laser mine's beam goes: one tile a step in the mine's direction.
bool beamstep(const Tdo& o, int& dx, int& dy) {
    // The code comes from the host's spawn message: anything but the four
    // directions has no beam.
    static constexpr int steps[4][2] = {{0, 32}, {-32, 0}, {0, -32}, {32, 0}};
    if (!(o.rot == 0 || o.rot == 1 || o.rot == 2 || o.rot == 3)) return false;
    dx = steps[int(o.rot)][0];
    dy = steps[int(o.rot)][1];
    return true;
}

// The beam's length in tiles from the mine's own tile to the first wall,
// at most 6; 0 when the mine itself stands in a wall.
int measurebeam(const Tdo& o, int dx, int dy, int& endx, int& endy) {
    const int sx = truncint(double(o.x) + 16), sy = truncint(double(o.y) + 16);
    const int tx = pixeltile(float(sx)), ty = pixeltile(float(sy));
    endx = sx;
    endy = sy;
    if (inmap(tx, ty) == 1 && tileclassof(maptile.get(tx, ty)) == 0) return 0;
    int length = 1;
    for (int s = 1; s <= 5; ++s) {
        const int px = sx + dx * s, py = sy + dy * s;
        const int nx = pixeltile(float(px)), ny = pixeltile(float(py));
        if (inmap(nx, ny) == 1 && tileclassof(maptile.get(nx, ny)) == 0) {
            endx = px - dx / 2;
            endy = py - dy / 2;
            break;
        }
        ++length;
    }
    return length;
}

void drawbeam(const Tdo& o, int dx, int dy, int length, int endx, int endy) {
    int r = 0, g = 255, b = 255;
    if (gmteams[gamemodeindex()] != 0 && o.team == 1) r = 255, g = 0, b = 0;
    if (gmteams[gamemodeindex()] != 0 && o.team == 2) r = 10, g = 20, b = 255;
    const float sx = o.x + 16 - float(viewx), sy = o.y + 16 - float(viewy);
    const double scale = sys::rnd(0.2, 0.35);
    const int rot = sys::rand(0, 359);
    const double alpha = sys::rnd(0.6, 1);
    glowcolour(sx, sy, r, g, b, float(scale), float(rot), float(alpha));
    static constexpr float fade[6] = {1, 1, 1, 0.75f, 0.5f, 0.25f};
    gfx::setblend(gfx::Blend::Light);
    gfx::setcolor(r, g, b);
    gfx::setrotation(float(o.rot) * 90);
    for (int i = 0; i < length && i < 6; ++i) {
        gfx::setalpha(fade[i]);
        gfx::drawimage(laserminebeamimg, sx + float(dx * i), sy + float(dy * i), frameflip + (i > 0 ? 2 : 0));
        if (i > 0 && sys::rand(1, 3) == 1) {
            const float f = float(sys::rnd(0, 1));
            Tp* p = Tp::Create(pt_muzzleflash, o.x + 16 + float(dx) * (float(i) - f),
                               o.y + 16 + float(dy) * (float(i) - f), -1);
            p->col[0] = float(r), p->col[1] = float(g), p->col[2] = float(b);
        }
    }
    gfx::setrotation(0);
    if (length < 6) glowcolour(float(endx - viewx), float(endy - viewy), r, g, b, 0.15f, 0, 1);
}

// Whether a living player or an NPC stands on a tile that the beam covers.
bool beamblocked(Tdo& o) {
    bool blocked = false;
    playerlist.each([&](Tpl& p) {
        if (!blocked && p.health > 0 && p.team > 0 && o.inlasermine(p.tilex, p.tiley) == 1) blocked = true;
    });
    if (blocked) return true;
    dolist.each([&](Tdo& n) {
        if (!blocked && n.col != nullptr && o.inlasermine(pixeltile(n.x), pixeltile(n.y)) == 1)
            blocked = true;
    });
    return blocked;
}

void lasermine(Tdo& o) {
    int dx = 0, dy = 0;
    const bool aimed = beamstep(o, dx, dy);
    int length = 0, endx = 0, endy = 0;
    if (aimed) length = measurebeam(o, dx, dy, endx, endy);

    gfx::setblend(gfx::Blend::Mask);
    lit(o);
    gfx::setalpha(1);
    const int frame = gmteams[gamemodeindex()] == 0 || o.team < 0 || o.team > 2 ? 0 : o.team;
    gfx::setrotation(aimed ? float(o.rot) * 90 : 0);
    gfx::drawimage(lasermineplantedimg, o.x + 16 - float(viewx), o.y + 16 - float(viewy), frame);
    gfx::setrotation(0);
    if (aimed && o.mode >= 1) drawbeam(o, dx, dy, length, endx, endy);

    if (hosting != 1) return;
    if (o.mode < 1 && due(o.t1)) {
        Ttimer::free(o.t1);
        o.t1 = nullptr;
        o.getdata(5);
        if (!dolist.live(&o)) return;
        o.target = -1;
    }
    if (!aimed) return;
    bool trigger = false;
    if (o.mode >= 1) {
        if (o.target == -1) {
            o.target = length;
            trigger = beamblocked(o);
            if (!dolist.live(&o)) return;
        } else if (o.target != length) {
            trigger = true;
        }
    }
    if (!trigger) {
        // The mine hangs on the wall behind it.
        const int bx = pixeltile(o.x + 16 - float(dx)), by = pixeltile(o.y + 16 - float(dy));
        trigger = !(inmap(bx, by) == 1 && tileclassof(maptile.get(bx, by)) == 0);
    }
    if (trigger) Tdo::kill(o.id, 0);
}

void wallobject(Tdo& o) {
    float cx = 0, cy = 0;
    const bool visible = onscreen(o, cx, cy);
    const double t = clocknow();
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    switch (o.typ) {
    case do_barricade:
    case do_wall1:
    case do_wall2:
    case do_wall3:
        if (!visible) break;
        lit(o);
        strip(cx, cy, o.typ - 1, 0);
        break;
    case do_dispenser:
        if (visible) {
            lit(o);
            strip(cx, cy, 6, 0);
            glow(cx, cy, o.team, 2, float(t / 10), 0.5f);
        }
        dispenser(o);
        break;
    case do_supply:
    case do_supersupply:
        if (visible) {
            lit(o);
            strip(cx, cy, 6, 0);
            glow(cx, cy, o.team, 0.6f, float(t / 15), std::fabs(sindeg(t / 10 + o.x + o.y)));
        }
        supply(o);
        break;
    case do_turret:
    case do_dualturret:
    case do_tripleturret:
        updateturret(o, visible ? 1 : 0);
        break;
    case do_lasermine:
        lasermine(o);
        break;
    case do_image:
        drawimageobject(o, 1);
        break;
    default:
        break;
    }
}

} // namespace

void Tdo::draw_ground() {
    dohudimages = 0;
    dolist.each([](Tdo& o) { groundobject(o); });
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    gfx::setcolor(255, 255, 255);
}

void Tdo::draw_wall() {
    dolist.each([](Tdo& o) { wallobject(o); });
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    gfx::setcolor(255, 255, 255);
}

} // namespace fw
