// One pass of a particle layer: each particle is drawn (when near the view)
// with the values it has before the pass, then updated, then removed when its
// life is over. There is no separate update step, so a layer that is not
// drawn stands still.
//
// Positions, speeds, alphas and frames may come from maps and peers with any
// value. Every float that becomes an int goes through fitsint: a position
// that does not fit culls the particle, a cell that does not fit skips the
// map test, a radius that does not fit ends the flash. A particle whose alpha
// is not a finite number is removed, since NaN is never below 0 and an
// infinite alpha never falls. Frames outside their image are not drawn.
#include "world/particles.h"

#include "base/framestate.h"
#include "base/state.h"
#include "core/draw.h"
#include "core/media.h"
#include "core/settings.h"
#include "platform/sys.h"
#include "world/gameview.h"
#include "world/itemimages.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/mapimages.h"
#include "world/particles_internal.h"
#include "world/sound.h"
#include "world/tiles.h"

#include <algorithm>
#include <cmath>

namespace fw {
namespace {

// The visible windows on the screen position (u, v), bounds exclusive.
enum class window { A, B, C, D, E, always };

bool inwindow(window w, int u, int v) {
    switch (w) {
    case window::A: return u > -100 && u < 740 && v > -100 && v < 580;
    case window::B: return u > -1 && u < 641 && v > -1 && v < 481;
    case window::C: return u > -200 && u < 940 && v > -200 && v < 680;
    case window::D: return u > -300 && u < 940 && v > -300 && v < 780;
    case window::E: return u > -200 && u < 840 && v > -200 && v < 680;
    case window::always: return true;
    }
    return false;
}

bool finite(float v) {
    return std::isfinite(v);
}

int colourof(float c) {
    if (!(c > 0)) return 0; // NaN too
    if (c >= 255) return 255;
    return int(c);
}

float alphaof(float a) {
    return a > 0 ? a : 0; // NaN draws nothing; above 1 the platform clamps
}

void setcol(const Tp& p) {
    gfx::setcolor(colourof(p.col[0]), colourof(p.col[1]), colourof(p.col[2]));
}

bool hasframe(const gfx::ImageRef& img, int frame) {
    return img && frame >= 0 && frame < img->frames();
}

// Rotation `rot`, scale (sx, sy), alpha `a`, the particle's colour, and the
// frame at (dx, dy); nothing when a value cannot be drawn.
void sprite(const Tp& p, const gfx::ImageRef& img, int frame, float dx, float dy, float sx, float sy) {
    if (!hasframe(img, frame) || !finite(dx) || !finite(dy) || !finite(sx) || !finite(sy) || !finite(p.rot))
        return;
    gfx::setrotation(p.rot, p.turn);
    gfx::setscale(sx, sy);
    gfx::setalpha(alphaof(p.a));
    setcol(p);
    gfx::drawimage(img, dx, dy, frame);
}

void plotpixel(const Tp& p, float dx, float dy, int r, int g, int b) {
    if (!finite(dx) || !finite(dy)) return;
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setalpha(alphaof(p.a));
    gfx::setcolor(r, g, b);
    gfx::plot(dx, dy);
}

// The class of the map cell holding map pixel (x, y); false when the cell is
// outside the map or the position does not fit a cell.
bool cellclass(float x, float y, int& cls) {
    int cx, cy;
    if (!fitsint(double(x) / 32, cx) || !fitsint(double(y) / 32, cy)) return false;
    if (!inmap(cx, cy)) return false;
    cls = tileclassof(maptile.get(cx, cy));
    return true;
}

int celltile(float x, float y, bool& inside) {
    int cx, cy;
    inside = fitsint(double(x) / 32, cx) && fitsint(double(y) / 32, cy) && inmap(cx, cy);
    return inside ? maptile.get(cx, cy) : 0;
}

bool groundprojexists(int id, int player) {
    return mapitems.projectileonground && mapitems.projectileonground(id, player);
}

// What a particle's pass knows besides the particle: the layer and frame
// time, whether the particle's screen position (u, v) lies in its type's
// window, and its drawing position (dx, dy).
struct passstate {
    int layer;
    float ft;
    bool inview;
    int u, v;
    float dx, dy;
};

// Draws and updates one particle of the function's type; true when it is to
// be removed.
using passfn = bool (*)(Tp& p, const passstate& s);

bool passripple(Tp& p, const passstate& s) {
    if (s.inview) {
        gfx::setblend(gfx::Blend::Light);
        sprite(p, waveimg, 0, s.dx, s.dy, p.sx, p.sx);
    }
    p.sx += 0.01f * s.ft;
    p.a -= 0.01f * s.ft;
    return p.a < 0;
}

bool passmuzzleflash(Tp& p, const passstate& s) {
    if (s.inview) {
        gfx::setblend(gfx::Blend::Light);
        sprite(p, flare3img, 0, s.dx, s.dy, p.sx, p.sx);
    }
    p.a -= p.fx * s.ft;
    return p.a < 0;
}

bool passsmoke(Tp& p, const passstate& s) {
    if (s.inview && p.frame >= 0 && p.frame < 4) {
        gfx::setblend(gfx::Blend::Alpha);
        sprite(p, smokepuffimgs[p.frame], 0, s.dx, s.dy, p.sx, p.sx);
    }
    p.x += (p.fx + storm_x) * s.ft;
    p.y += (p.fy + storm_y) * s.ft;
    p.sx += 0.001f * s.ft;
    p.a -= p.sy * s.ft;
    p.rot += p.rots * s.ft;
    return p.a < 0;
}

bool passtracer(Tp& p, const passstate& s) {
    const float ex = p.fx - float(viewx), ey = p.fy - float(viewy);
    if (finite(s.dx) && finite(s.dy) && finite(ex) && finite(ey) && finite(p.rot)) {
        gfx::setblend(gfx::Blend::Light);
        gfx::setrotation(0);
        gfx::setscale(1, 1);
        gfx::setalpha(alphaof(p.a));
        setcol(p);
        gfx::setlinewidth(std::clamp(p.rot, 0.0f, 640.0f)); // a width past the screen draws nothing more
        gfx::drawline(s.dx, s.dy, ex, ey);
        gfx::plot(ex, ey);
        gfx::setlinewidth(1);
    }
    p.a -= p.rots;
    return p.a < 0;
}

bool passbullethole(Tp& p, const passstate& s) {
    if (s.inview) {
        gfx::setblend(gfx::Blend::Alpha);
        plotpixel(p, s.dx, s.dy, 0, 0, 0);
    }
    p.a -= 0.0005f;
    return p.a < 0;
}

bool passspark(Tp& p, const passstate& s) {
    if (s.inview) {
        gfx::setblend(gfx::Blend::Light);
        plotpixel(p, s.dx, s.dy, colourof(p.col[0]), colourof(p.col[1]), colourof(p.col[2]));
    }
    p.a -= p.sx;
    p.x += p.fx;
    p.y += p.fy;
    return p.a < 0;
}

// A shell that has just come down on its cell.
void shelllands(Tp& p) {
    bool inside;
    const int mode = celltile(p.x + 1, p.y + 1, inside);
    if (!inside || (mode >= mode_deadly_normal && mode <= mode_deadly_abyss)) {
        p.a = -1;
    } else if (mode == mode_floor_water) {
        p.a = 0.4f;
        Tp* r = Tp::Create(pt_ripple, p.x + 1, p.y + 1, -1);
        r->a = U(0.2f, 0.4f);
        r->sx = U(0.1f, 0.2f);
    } else if (R(1, 3) == 1) {
        int sx, sy;
        if (fitsint(double(p.x) + 1, sx) && fitsint(double(p.y) + 1, sy))
            playsoundat(snd_shell, sx, sy, U(0.2f, 0.6f), 0);
    }
}

bool passshell(Tp& p, const passstate& s) {
    const float dx = s.dx, dy = s.dy;
    if (s.inview && finite(dx) && finite(dy) && finite(p.rot)) {
        gfx::setblend(gfx::Blend::Alpha);
        gfx::setrotation(p.rot, p.turn);
        gfx::setscale(1, 1);
        gfx::setlinewidth(1);
        if (cfg::itemshadows == 1 && p.a * 0.7f > 0.05f) {
            gfx::setalpha(alphaof(p.a * 0.7f));
            gfx::setcolor(0, 0, 0);
            gfx::drawline(dx + 1, dy + 1, dx + 3, dy + 3);
        }
        gfx::setalpha(alphaof(p.a));
        setcol(p);
        gfx::drawline(dx, dy, dx + 2, dy + 2);
    }
    if (p.age > 0) {
        p.age -= 1;
        p.rot += p.sx;
        p.x += p.fx;
        p.y += p.fy;
        if (p.age == 0) shelllands(p);
        return false;
    }
    p.a -= 0.005f;
    return p.a < 0;
}

bool passexplosion(Tp& p, const passstate& s) {
    if (finite(s.dx) && finite(s.dy)) {
        gfx::setblend(gfx::Blend::Light);
        Tp white = p;
        white.col[0] = white.col[1] = white.col[2] = 255;
        sprite(white, explosionimg, p.frame, s.dx, s.dy, p.sx, p.sx);
    }
    // Counted so that no start value can overflow: an age of 3 or more
    // turns the frame at once, and a frame past 9 ends the animation.
    if (p.age < 3) p.age += 1;
    if (p.age >= 3) {
        p.age = 0;
        if (p.frame < 10) p.frame += 1;
    }
    return !(p.frame < 10);
}

bool passdecal(Tp& p, const passstate& s) {
    if (s.inview) {
        gfx::setblend(gfx::Blend::Alpha);
        sprite(p, decals, p.frame, s.dx, s.dy, p.sx, p.sy);
    }
    if (p.age != 0) return false;
    p.a -= 0.001f * s.ft;
    return p.a < 0;
}

bool passfragment(Tp& p, const passstate& s) {
    if (s.inview) {
        gfx::setblend(gfx::Blend::Alpha);
        sprite(p, fragmentsimg, p.frame, s.dx, s.dy, p.sx, p.sx);
    }
    p.x += p.fx;
    p.y += p.fy;
    p.fx *= 0.8f;
    p.fy *= 0.8f;
    p.rot += p.rots;
    p.a -= 0.004f * s.ft;
    return p.a < 0;
}

bool passdebris(Tp& p, const passstate& s) {
    if (s.inview) {
        gfx::setblend(gfx::Blend::Alpha);
        sprite(p, fragmentsimg, p.frame, s.dx, s.dy, p.sx, p.sx);
    }
    if (p.fx != 0 && p.fy != 0) {
        p.x += p.fx;
        p.y += p.fy;
        int cls;
        if (cellclass(p.x, p.y, cls)) {
            if (cls == 0)
                p.fx = p.fy = 0;
            else if (cls == -1)
                p.a *= 0.5f;
        }
    }
    p.fx *= 0.92f;
    p.fy *= 0.92f;
    p.a -= p.rots * s.ft;
    if (s.layer == 5) {
        // Speeds that are not numbers count as at rest, so such a piece
        // still reaches the ground layer, where it fades out.
        if (!(std::fabs(p.fx) >= 0.3f) && !(std::fabs(p.fy) >= 0.3f)) particlemovetoend(p, 2);
        return false;
    }
    return p.a < 0;
}

bool passknifeslash(Tp& p, const passstate& s) {
    if (s.inview) {
        gfx::setblend(gfx::Blend::Light);
        sprite(p, knifeslashimg, 0, s.dx, s.dy, p.sx, p.sx);
    }
    p.a -= p.rots * s.ft;
    return p.a < 0;
}

bool passfireglow(Tp& p, const passstate& s) {
    if (s.inview) {
        gfx::setblend(gfx::Blend::Light);
        sprite(p, flare3img, 0, s.dx, s.dy, p.sx, p.sx);
    }
    p.a -= 0.02f * s.ft;
    p.rot -= 5;
    p.x += p.fx + storm_x;
    p.y += p.fy + storm_y;
    p.sx += 0.001f;
    return p.a < 0;
}

// A fire glow that leaves a puff of smoke behind every pass.
bool passfire(Tp& p, const passstate& s) {
    const bool gone = passfireglow(p, s);
    const float jx = U(-3, 3), jy = U(-3, 3);
    Tp* m = Tp::Create(pt_smoke, p.x + jx, p.y + jy, -1);
    m->a = U(0.3f, 0.5f);
    m->sy = U(0.0005f, 0.001f);
    m->sx = U(0.4f, 0.9f);
    m->fx = U(-0.1f, 0.1f);
    m->fy = U(-0.1f, 0.1f);
    m->rots = U(-0.5f, 0.5f);
    for (float& c : m->col) c += 30;
    return gone;
}

bool passspray(Tp& p, const passstate& s) {
    if (!p.img) return true;
    gfx::setblend(gfx::Blend::Alpha);
    Tp flat = p;
    flat.rot = 0;
    if (p.sy < 32) {
        // Painted from the top down, half a pixel row a pass, with a puff
        // of mist every other row.
        p.sy += 0.5f;
        int rows;
        if (s.inview && fitsint(std::ceil(p.sy), rows)) {
            if (finite(s.dx) && finite(s.dy)) {
                rect(s.u, s.v, 32, rows);
                sprite(flat, p.img, 0, s.dx, s.dy, 1, 1);
                rect(0, 0, 640, 480);
            }
            if (int(p.sy) % 2 == 0) {
                Tp* m = Tp::Create(pt_smoke, p.x + float(R(0, 32)), p.y + p.sy, -1);
                m->a = U(0.5f, 0.8f);
                m->sx = U(0.5f, 0.9f);
                m->fx = U(-0.2f, 0.2f);
                m->fy = U(-0.2f, 0.2f);
                m->rots = U(-0.5f, 0.5f);
                for (int i = 0; i < 3; ++i) m->col[i] = p.col[i];
            }
        }
        return false;
    }
    if (s.inview) sprite(flat, p.img, 0, s.dx, s.dy, 1, 1);
    p.a -= 0.0001f;
    return p.a < 0;
}

bool passpoint(Tp& p, const passstate& s) {
    if (s.inview) {
        gfx::setblend(gfx::Blend::Alpha);
        plotpixel(p, s.dx, s.dy, colourof(p.col[0]), colourof(p.col[1]), colourof(p.col[2]));
    }
    p.x += p.fx;
    p.y += p.fy;
    p.a -= 0.01f;
    return p.a < 0;
}

bool passsnow(Tp& p, const passstate&) {
    p.sy *= 0.99f;
    gfx::setblend(gfx::Blend::Alpha);
    Tp flat = p;
    flat.rot = 0;
    const float sc = p.sx * p.sy / 50;
    sprite(flat, snowflakeimg, 0, 320 + p.x * p.sy / 30, 240 + p.y * p.sy / 30, sc, sc);
    p.x += float(std::sin(double(p.fx) * degtorad));
    p.y -= float(std::cos(double(p.fx) * degtorad));
    p.fx = std::fmod(p.fx + p.fy, 360.0f);
    if (p.sy < 10) p.a -= 0.2f;
    return p.a < 0 || !(p.sy >= 0); // a height that is not a number ends it too
}

bool passrain(Tp& p, const passstate&) {
    p.sy *= 0.94f;
    gfx::setblend(gfx::Blend::Alpha);
    const float sc = p.sx * p.sy / 50;
    const float px = 320 + p.x * p.sy / 30, py = 240 + p.y * p.sy / 30;
    sprite(p, raindropimg, 0, px, py, sc, sc);
    if (p.sy < 30) p.a -= 0.1f;
    const bool gone = p.a < 0 || !(p.sy >= 0);
    if (gone && cfg::particles > 3 && R(1, 3) == 1) {
        const float mx = float(viewx) + px, my = float(viewy) + py;
        bool inside;
        if (celltile(mx, my, inside) == mode_floor_water && inside) {
            Tp* r = Tp::Create(pt_ripple, mx, my, -1);
            r->a = U(0.3f, 0.4f);
            r->sx = U(0.1f, 0.3f);
        }
    }
    return gone;
}

bool passcloud(Tp& p, const passstate& s) {
    if (s.inview && p.frame >= 0 && p.frame < 4) {
        gfx::setblend(gfx::Blend::Alpha);
        sprite(p, smokepuffimgs[p.frame], 0, s.dx, s.dy, p.sx, p.sx);
    }
    p.x += p.fx;
    p.y += p.fy;
    p.sx += 0.001f;
    p.rot += p.rots;
    if (p.age == 0) {
        p.a += 0.01f * s.ft;
        if (p.a > 0.7f) p.age = 1;
        return false;
    }
    p.a -= 0.002f * s.ft;
    return p.a < 0;
}

bool passflame(Tp& p, const passstate& s) {
    int cls;
    if (cellclass(p.x, p.y, cls) && cls == 0) p.a = 0;
    if (s.inview) {
        gfx::setblend(gfx::Blend::Light);
        sprite(p, flare3img, 0, s.dx, s.dy, p.sx, p.sx);
    }
    p.a -= 0.02f * s.ft;
    p.rot += p.rots * s.ft;
    p.x += p.fx * s.ft;
    p.y += p.fy * s.ft;
    p.sx += 0.002f * s.ft;
    return p.a < 0;
}

bool passbloodpool(Tp& p, const passstate& s) {
    if (s.inview) {
        gfx::setblend(gfx::Blend::Alpha);
        sprite(p, bloodimg, 0, s.dx, s.dy, p.sx, p.sx);
    }
    p.sx += 0.0001f;
    p.a -= p.sy;
    return p.a < 0;
}

bool passtilepiece(Tp& p, const passstate& s) {
    int cx, cy;
    if (s.inview && p.frame >= 0 && size_t(p.frame) < tileimages.size() && fitsint(double(s.dx) + p.sx, cx) &&
        fitsint(double(s.dy) + p.sy, cy)) {
        gfx::setblend(gfx::Blend::Alpha);
        rect(cx, cy, 16, 16);
        Tp white = p;
        white.rot = 0;
        white.col[0] = white.col[1] = white.col[2] = 255;
        sprite(white, tileimages[size_t(p.frame)], 0, float(s.u), float(s.v), 1, 1);
        rect(0, 0, 640, 480);
    }
    p.x += p.fx;
    p.y += p.fy;
    p.a -= 0.15f;
    return p.a < 0;
}

bool passsmokegrenade(Tp& p, const passstate& s) {
    if (s.inview) {
        gfx::setblend(gfx::Blend::Alpha);
        sprite(p, sgsmokeimg, 0, s.dx, s.dy, 4, 4);
    }
    p.rot += p.rots * s.ft;
    if (cfg::particles <= 2 && groundprojexists(p.frame, p.age)) return false;
    p.a -= 0.01f;
    return p.a < 0;
}

bool passdroppedweapon(Tp& p, const passstate&) {
    if (hosting == 1 && p.age == 0) {
        p.age = 1;
        return false;
    }
    const float cx = p.x * 32 + 16 - float(viewx), cy = p.y * 32 + 16 - float(viewy);
    const gfx::ImageRef img = p.frame >= 0 && p.frame < 100 ? itemimage_d[p.frame] : nullptr;
    Tp q = p;
    if (cfg::itemshadows == 1 && cfg::shadows > 0) {
        gfx::setblend(gfx::Blend::Alpha);
        q.col[0] = q.col[1] = q.col[2] = 0;
        q.a = cfg::shadows / 100.0f * p.a;
        sprite(q, shadowimg, 0, cx, cy, 1, 1);
        if (p.fx >= 1) q.a = cfg::shadows / 100.0f / 3 * p.a;
        sprite(q, img, 0, cx + 1, cy + 1, 1, 1);
    }
    gfx::setblend(gfx::Blend::Alpha);
    q.col[0] = q.col[1] = q.col[2] = 255;
    q.a = p.fx >= 1 ? 0.4f * p.a : p.a;
    sprite(q, img, 0, cx, cy, 1, 1);
    p.a -= 0.015f;
    return p.a < 0;
}

bool passglow(Tp& p, const passstate& s) {
    if (s.inview) {
        gfx::setblend(gfx::Blend::Light);
        sprite(p, flare3img, 0, s.dx, s.dy, p.sx, p.sx);
    }
    p.a -= p.sy * s.ft;
    p.rot -= p.rots;
    p.x += p.fx;
    p.y += p.fy;
    return p.a < 0;
}

bool passlightflash(Tp& p, const passstate&) {
    // A shrink of 0 or less (or not a number) would keep the flash and
    // its light for ever: it counts as 1.
    const float shrink = p.fy >= 1 ? p.fy : 1;
    p.fx -= shrink;
    int radius;
    if (!(p.fx > 16) || !fitsint(p.fx, radius)) return true;
    if (p.light) p.light->SetRadius(radius);
    return false;
}

// Where the player (age above 0) or hostage (-age) a symbol follows stands;
// false when it is gone.
bool symbolowner(int age, float& x, float& y) {
    if (age > 0) return mapplayers.position && mapplayers.position(age, x, y);
    if (age > -2147483647 - 1) return mapplayers.hostageposition && mapplayers.hostageposition(-age, x, y);
    return false;
}

bool passsymbol(Tp& p, const passstate&) {
    float fxpos = 0, fypos = 0;
    if (symbolowner(p.age, fxpos, fypos)) {
        int frame;
        if (fitsint(p.fx, frame)) {
            gfx::setblend(gfx::Blend::Light);
            Tp flat = p;
            flat.rot = 0;
            sprite(flat, hudsymbols, frame, fxpos + p.x - float(viewx), fypos + p.y - float(viewy), 1, 1);
        }
    } else {
        p.a = 0;
    }
    p.y -= 0.2f;
    p.a -= 0.01f;
    return p.a < 0;
}

// A type's window and pass; a type without a pass is removed at its first.
struct passrow {
    window win = window::A;
    passfn pass = nullptr;
};

// The rows by type number.
constexpr std::array<passrow, particletypecount> passtable() {
    std::array<passrow, particletypecount> rows;
    const auto set = [&rows](int typ, window win, passfn pass) { rows[size_t(typ)] = {win, pass}; };
    set(pt_ripple, window::A, passripple);
    set(pt_muzzleflash, window::A, passmuzzleflash);
    set(pt_smoke, window::C, passsmoke);
    set(pt_tracer, window::always, passtracer);
    set(pt_bullethole, window::B, passbullethole);
    set(pt_spark, window::B, passspark);
    set(pt_shell, window::A, passshell);
    set(pt_explosion, window::always, passexplosion);
    set(pt_decal, window::A, passdecal);
    set(pt_fragment, window::A, passfragment);
    set(pt_debris, window::A, passdebris);
    set(pt_knifeslash, window::A, passknifeslash);
    set(pt_fireglow, window::A, passfireglow);
    set(pt_spray, window::A, passspray);
    set(pt_point, window::B, passpoint);
    set(pt_snow, window::always, passsnow);
    set(pt_rain, window::always, passrain);
    set(pt_cloud, window::D, passcloud);
    set(pt_fire, window::A, passfire);
    set(pt_flame, window::A, passflame);
    set(pt_bloodpool, window::A, passbloodpool);
    set(pt_tilepiece, window::A, passtilepiece);
    set(pt_smokegrenade, window::E, passsmokegrenade);
    set(pt_droppedweapon, window::always, passdroppedweapon);
    set(pt_glow, window::D, passglow);
    set(pt_lightflash, window::always, passlightflash);
    set(pt_symbol, window::always, passsymbol);
    return rows;
}

constexpr std::array<passrow, particletypecount> passes = passtable();

const passrow* passof(int typ) {
    if (typ < 0 || typ >= particletypecount) return nullptr;
    const passrow& row = passes[size_t(typ)];
    return row.pass != nullptr ? &row : nullptr;
}

} // namespace

void Tp::draw(int layer, int filter) {
    if (layer < 0 || layer >= particlelayers) return;
    if (fxload > 0) fxload -= 1;
    const float ft = frametime;
    particlewalk w(layer);
    while (Tp* p = w.step()) {
        if (filter != 0 && p->typ != filter) continue;
        const passrow* row = passof(p->typ);
        if (row == nullptr) {
            Tp::remove(*p);
            continue;
        }
        passstate s{layer, ft, false, 0, 0, p->x - float(viewx), p->y - float(viewy)};
        const bool fits = fitsint(double(p->x) - viewx, s.u) && fitsint(double(p->y) - viewy, s.v);
        s.inview = fits && inwindow(row->win, s.u, s.v);
        const bool gone = row->pass(*p, s);
        if (gone || !std::isfinite(p->a)) Tp::remove(*p);
    }
    gfx::setscale(1, 1);
}

} // namespace fw
