// Composite effects: one visible event made of particles, sounds and, for
// the brightest, a short light flash. How much each makes follows the
// setting `particles` (0 to 4); explosions also follow the effect load
// `fxload`, so that a chain of them in one frame does not multiply bursts
// and lights. Nothing here changes game state or sends anything.
//
// Positions are ints from shots, objects, triggers and peers; sums that
// could pass the int range are done in 64 bits.
#include "world/particles.h"

#include "base/text.h"
#include "core/media.h"
#include "core/settings.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/maprefresh.h"
#include "world/particles_internal.h"
#include "world/screenfx.h"
#include "world/sound.h"
#include "world/tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fw {
namespace {

// `particles` as an index of the count tables.
int detail() {
    // The clamp keeps a setting outside 0 to 4 from indexing past the five-entry tables.
    return std::clamp(int(cfg::particles), 0, 4);
}

// The tile's centre of a map pixel (x / 32 × 32 + 16, truncated toward zero).
float tilemiddle(int v) {
    // 70 becomes 80; -5 becomes 16, because the division yields 0.
    return float(int64_t(v) / 32 * 32 + 16);
}

void setcolour(Tp& p, int r, int g, int b) {
    p.col[0] = float(r);
    p.col[1] = float(g);
    p.col[2] = float(b);
}

// A caller's -1 leaves a component to the default: a random red, no green,
// no blue.
void bloodcolour(Tp& p, int r, int g, int b) {
    // Red is random only for exactly -1, while any negative green or blue becomes 0.
    setcolour(p, r == -1 ? R(80, 180) : r, g > -1 ? g : 0, b > -1 ? b : 0);
}

// Takes 64-bit positions so that callers can add offsets without overflow; a point outside the int
// range stays silent instead of wrapping to a wrong place.
void sound(const audio::SoundPtr& s, int64_t x, int64_t y) {
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return;
    playsoundat(s, int(x), int(y), 1, 0);
}

// Null for a material without sounds, which `breakable` also uses as its test for a valid
// material.
const audio::SoundPtr* materialsounds(int material) {
    switch (material) {
    case mat_wood:
        return snd_wood;
    case mat_stone:
        return snd_stone;
    case mat_metal:
        return snd_metal;
    case mat_flesh:
        return snd_flesh;
    case mat_glass:
        return snd_glass;
    default: return nullptr;
    }
}

// An Env_Room covers the point, bounds included.
bool inroom(int x, int y) {
    // Once a room matches, the flag makes the remaining visits return at once. Sizes are in tiles:
    // a room at tile 2 with width 3 covers pixels 64 to 160.
    bool found = false;
    entlist.each([&](Te& e) {
        if (found || e.typ != ent_env_room) return;
        const int64_t w = e.ints[0], h = e.ints[1];
        const int64_t left = int64_t(e.x) * 32, top = int64_t(e.y) * 32;
        if (left <= x && x <= left + w * 32 && top <= y && y <= top + h * 32) found = true;
    });
    return found;
}

} // namespace

void Tp::wallblood(int x, int y) {
    float rot;
    // Only four results of `subtile` give the stain a rotation; for the others the method returns
    // before a particle is made.
    switch (subtile(x, y)) {
    case 2: rot = 180; break;
    case 8: rot = 0; break;
    case 4: rot = 90; break;
    case 6: rot = -90; break;
    default: return;
    }
    Tp* p = Create(pt_decal, tilemiddle(x), tilemiddle(y), 5);
    setcolour(*p, R(80, 180), 0, 0);
    p->frame = R(8, 11);
    p->rot = rot;
}

Tp* Tp::sprayblood(int x, int y, int dir, int r, int g, int b) {
    Tp* p = Create(pt_debris, float(x), float(y), -1);
    bloodcolour(*p, r, g, b);
    p->frame = R(8, 15);
    if (R(1, 3) == 1) {
        // A long-lived drop, drawn under the players.
        p->a = U(3, 15);
        particlemovetoend(*p, 3);
    }
    const float s = U(0.3f, 6);
    // `dir` is in degrees, with 0 towards smaller y: 0 gives (0, -s) and 90 gives (s, 0).
    p->fx = float(std::sin(dir * degtorad)) * s;
    p->fy = -float(std::cos(dir * degtorad)) * s;
    p->rots = U(0.02f, 0.04f);
    return p;
}

void Tp::groundblood(int x, int y, int r, int g, int b) {
    Tp* p = Create(pt_decal, float(x), float(y), -1);
    bloodcolour(*p, r, g, b);
    p->frame = R(1, 5);
    p->a = U(0.5f, 1.5f);
    p->rot = U(0, 360);
}

void Tp::matp(int kind, int x, int y, int dir, float speed) {
    // Tested before `Create`, so an unknown kind leaves no half-set particle behind.
    if (kind < mat_wood || kind > mat_glass) return;
    float px = float(x), py = float(y);
    if (kind != mat_wood) {
        px += U(-5, 5);
        py += U(-5, 5);
    }
    Tp* p = Create(pt_debris, px, py, 5);
    switch (kind) {
    case mat_wood: {
        const int r = R(60, 200);
        p->frame = R(0, 3);
        setcolour(*p, r, r / 2, 0);
        break;
    }
    case mat_stone:
    case mat_metal: {
        const int g = R(50, 150);
        p->frame = R(4, 7);
        setcolour(*p, g, g, g);
        break;
    }
    case mat_flesh:
        p->frame = R(8, 15);
        setcolour(*p, R(50, 180), 0, 0);
        break;
    case mat_glass: {
        const int r = R(200, 255);
        p->frame = R(4, 7);
        // Green lies 30 to 55 above red but is capped: red 230 plus 40 gives 255.
        setcolour(*p, r, std::min(255, r + R(30, 55)), 255);
        p->a = U(0.4f, 1);
        break;
    }
    }
    // -1 means no heading: each axis then gets its own random speed, so at `speed` 3 a diagonal
    // piece can reach about 4.2. With a heading, `speed` is the limit along it.
    if (dir != -1) {
        const float s = U(0.2f, speed);
        p->fx = float(std::sin(dir * degtorad)) * s;
        p->fy = -float(std::cos(dir * degtorad)) * s;
    } else {
        p->fx = U(-speed, speed);
        p->fy = U(-speed, speed);
    }
}

void Tp::breakable(int x, int y, int material, int dir) {
    const audio::SoundPtr* sounds = materialsounds(material);
    if (!sounds) return;
    sound(sounds[R(0, 2)], x, y);
    // From 0 to 8 pieces; at setting 0 only the sound remains.
    const int n = 2 * detail();
    for (int i = 0; i < n; ++i) {
        int px, py;
        // The sum is done in double, and a piece whose jitter leaves the int range is skipped.
        if (!fitsint(double(x) + U(-5, 5), px) || !fitsint(double(y) + U(-5, 5), py)) continue;
        matp(material, px, py, dir, 3);
    }
}

void Tp::killbreakable(int tx, int ty, int frame, int material) {
    const int64_t x = int64_t(tx) * 32, y = int64_t(ty) * 32;
    if (cfg::particles > 3) {
        // Each row holds `sx`, `sy` and the speed on both axes. The speeds point away from the
        // tile's centre: the quarter at (16, 0) flies off with (2, -2).
        static constexpr float quarters[4][4] = {{0, 0, -2, -2}, {16, 0, 2, -2}, {0, 16, -2, 2}, {16, 16, 2, 2}};
        for (const auto& q : quarters) {
            Tp* p = Create(pt_tilepiece, float(x), float(y), -1);
            p->frame = frame;
            p->sx = q[0];
            p->sy = q[1];
            p->fx = q[2];
            p->fy = q[3];
        }
    }
    static constexpr int counts[5] = {0, 5, 10, 15, 30};
    for (int i = 0, n = counts[detail()]; i < n; ++i) {
        int px, py;
        if (!fitsint(double(x) + 16 + U(-8, 8), px) || !fitsint(double(y) + 16 + U(-8, 8), py)) continue;
        // The random heading starts at 1, so it can't be the -1 that means no heading to `matp`.
        matp(material, px, py, R(1, 360), 3);
    }
    if (material == mat_wood) sound(snd_burstwood, x + 16, y + 16);
    if (material == mat_glass) sound(snd_burstglass, x + 16, y + 16);
}

void Tp::explosion(int x, int y, int size, float alpha) {
    // Raised before the tests below, so an explosion counts itself. From a load of 0, with nothing
    // lowering it in between, the first five explosions make bursts and only the first two may
    // make a light.
    fxload += 5;
    sound(snd_explode[R(0, 5)], x, y);
    const float fx = float(x), fy = float(y);
    Tp* ball = Create(pt_explosion, fx, fy, 5);
    // Sizes below 32 count as 32; size 64 gives a scale of 2.4 to 3.4.
    ball->sx = float(std::max(size, 32)) / 32 * U(1.2f, 1.7f);
    ball->a = 1;
    if (size > 32 && inmap(x / 32, y / 32)) {
        // Explosions on one spot share their scorch mark.
        Tp* d = getOrCreate(pt_decal, fx, fy, 2);
        const int g = R(25, 75);
        setcolour(*d, g, g, g);
        d->a = alpha;
        d->rot = U(0, 360);
        d->sx = d->sy = 1.3f;
    }
    // Unlike the other count tables, this one isn't 0 at the lowest setting: an explosion there
    // still gets three bursts.
    static constexpr int bursts[5] = {3, 5, 15, 25, 35};
    if (fxload <= 25) {
        for (int i = 0, n = bursts[detail()]; i < n; ++i) {
            const float jx = U(-5, 5), jy = U(-5, 5);
            Tp* glow = Create(pt_fireglow, fx + jx, fy + jy, 5);
            glow->sx = U(0.1f, 0.5f);
            glow->fx = U(-2.5f, 2.5f);
            glow->fy = U(-2.5f, 2.5f);
            glow->a = U(0.3f, 0.9f);
            // The same angle sets the smoke's start and its speed, so each puff begins three steps
            // out and keeps moving away from the centre.
            const double d = R(0, 360) * degtorad;
            const float s = U(0.6f, 1.4f);
            Tp* smoke = Create(pt_smoke, fx + float(std::sin(d)) * s * 3, fy - float(std::cos(d)) * s * 3, 5);
            smoke->sx = U(0.4f, 0.9f);
            smoke->a = U(0.2f, 0.4f);
            smoke->fx = float(std::sin(d)) * s;
            smoke->fy = -float(std::cos(d)) * s;
        }
    }
    if (cfg::particles > 0) {
        Tp* glow = Create(pt_glow, fx, fy, 5);
        glow->sx = float(size) / 30;
        glow->a = U(0.9f, 1.2f);
        setcolour(*glow, 255, R(100, 255), 0);
        glow->rot = U(0, 360);
        glow->rots = U(-2, 2);
    }
    if (cfg::particles == 4 && fw::cfg::light > 0 && fxload <= 10) CreateLight(x, y, 255, R(150, 255), 0, 180, 5);
    if (cfg::particles > 3 && fxload <= 25) {
        const float jx = U(-5, 5), jy = U(-5, 5);
        Tp* cloud = Create(pt_cloud, fx + jx, fy + jy, -1);
        const float g = U(30, 100);
        cloud->col[0] = cloud->col[1] = cloud->col[2] = g;
        cloud->a = U(-0.3f, 0);
        // Scales the size that `Create` gave the cloud, so it must come after it.
        cloud->sx *= 0.7f;
    }
    float lx, ly;
    // `living` may be unset, so it is tested before it is called; it fills in the position only
    // when it returns true.
    if (localview.living && localview.living(lx, ly)) {
        int px, py;
        if (fitsint(lx, px) && fitsint(ly, py)) {
            const float d = distance(px, py, x, y);
            if (d <= 150) {
                // Falls off evenly with distance: 30 at the centre, 15 at 75 pixels, 0 at 150. The
                // stronger shake wins, so explosions don't add up.
                const float v = (1 - d / 150) * 30;
                if (screenshake < v) screenshake = v;
            }
        }
    }
}

void Tp::spawnfx(int x, int y, int team) {
    // Team 1 is red, every other value blue.
    const int r = team == 1 ? 255 : 0, b = team == 1 ? 0 : 255;
    Tp* p = Create(pt_glow, float(x), float(y), -1);
    setcolour(*p, r, 0, b);
    p->sx = 0.5f;
    p->sy = 0.05f;
    static constexpr int glows[5] = {0, 5, 10, 15, 20};
    for (int i = 0, n = glows[detail()]; i < n; ++i) {
        const int jx = R(-5, 5), jy = R(-5, 5);
        Tp* g = Create(pt_glow, float(int64_t(x) + jx), float(int64_t(y) + jy), -1);
        setcolour(*g, r, 0, b);
        g->sx = U(0.1f, 0.2f);
        const double d = U(0, 360) * degtorad;
        const float s = U(0.5f, 2);
        g->fx = float(std::sin(d)) * s;
        // The cosine isn't negated as elsewhere; with a random angle the spread is the same.
        g->fy = float(std::cos(d)) * s;
        g->rot = U(0, 360);
    }
}

void Tp::freeonwall(int tx, int ty) {
    for (int layer = 5; layer <= 6; ++layer)
        plists[size_t(layer)].each([&](Tp& p) {
            // Other particle types in these two lists stay. The current particle is removed during
            // the walk, so `each` has to allow that.
            if (p.typ != pt_bullethole && p.typ != pt_decal) return;
            int cx, cy;
            if (fitsint(double(p.x) / 32, cx) && fitsint(double(p.y) / 32, cy) && cx == tx && cy == ty) remove(p);
        });
}

// Returns null when the point is off the map, on a tile of another class, outside every Env_Room
// or when no particle is to be had, so callers must test the result before using it. The place is
// checked first, so that no particle is taken and then left in no list.
Tp* Tp::CreateLight(int x, int y, int r, int g, int b, int radius, int shrink) {
    if (x <= 0 || y <= 0 || int64_t(x) > int64_t(mapwidth) * 32 || int64_t(y) > int64_t(mapheight) * 32)
        return nullptr;
    const int cls = tileclassof(maptile.get(x / 32, y / 32));
    if (cls != 1 && cls != -1) return nullptr;
    if (!inroom(x, y)) return nullptr;
    Tp* p = particletake();
    if (!p) return nullptr;
    // This particle doesn't come from `Create`, so its fields are filled in here before
    // `particleappend` puts it in a list.
    p->typ = 31;
    p->x = float(x);
    p->y = float(y);
    p->sx = p->sy = p->a = 1;
    p->rot = 0;
    // No component goes below 35: an explosion's blue of 0 becomes 35.
    const int cr = std::max(35, r), cg = std::max(35, g), cb = std::max(35, b);
    setcolour(*p, cr, cg, cb);
    // For a light, `fx` and `fy` carry the radius and the shrink value instead of a speed; an
    // explosion stores 180 and 5.
    p->fx = float(radius);
    p->fy = float(shrink);
    // On a big map, or with lighting off, the particle is still made and returned, but no light
    // source is created for it.
    if (bigmap == 0 && fw::cfg::light > 0) p->light = TSmartLighting::CreateLightSource(x, y, radius, {cr, cg, cb}, 0, 359);
    particleappend(*p, 0);
    return p;
}

} // namespace fw
