// Player movement: the one way a player's position changes in play.
//
// The player's box is 24 x 24 pixels around the position and only its
// corners are tested. A collided move goes along x first, then along y, one
// whole pixel at a time from the old position; a step whose leading corners
// touch a blocking tile (modes 1 to 9) or leave the map is taken back, so a
// blocked move ends up to a pixel short of where it was heading, and the
// free axis of a diagonal move slides on along the wall.
//
// Targets come from peers, bots and scripts. Every step past the map's edge
// is blocked, so a target beyond the edge is first pulled onto it: the move
// stops where it would have stopped anyway, and its cost is bounded by the
// map, not by the distance asked. NaN never reaches an int.
#include "game/player.h"

#include "base/state.h"
#include "core/media.h"
#include "game/gamerules.h"
#include "platform/sys.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/sound.h"
#include "world/tiles.h"

#include <cmath>
#include <numbers>

namespace fw {

namespace {

// The corner checked at (px, py) blocks a box centred at (nx, ny): the box's
// top-left corner left the map, the corner's tile lies past the map's last
// column or row, or the tile's mode is a wall or obstacle.
bool blocked(float nx, float ny, float px, float py) {
    if (nx - 12 < 0 || ny - 12 < 0) return true;
    const int tx = pixeltile(px), ty = pixeltile(py);
    if (tx > mapwidth || ty > mapheight) return true;
    const int mode = maptile.get(tx, ty);
    return mode >= 1 && mode <= 9;
}

// The farthest a target on one axis needs to lie: every position below 12 or
// at `far` and beyond is blocked, so targets outside are pulled in to there
// (never past the start, which may itself lie outside after a placement).
float pullin(float target, float from, int lasttile) {
    const float near = 11, far = float((lasttile + 1) * tilesize - 12);
    if (target < near) return std::fmin(near, from);
    if (target > far) return std::fmax(far, from);
    return target;
}

// One axis of a collided move: `pos` steps towards `target`; `probe` tests
// the two leading corners of a step in direction `dir` (+1 or -1).
template <class Probe> float slide(float pos, float target, Probe probe) {
    if (target > pos) {
        for (;;) {
            pos += 1;
            if (probe(pos, 1)) return pos - 1;
            if (pos > target) return target;
        }
    }
    if (target < pos) {
        for (;;) {
            pos -= 1;
            if (probe(pos, -1)) return pos + 1;
            if (pos < target) return target;
        }
    }
    return pos;
}

} // namespace

int Tpl::move(float tx, float ty, int run, int collide) {
    // The tile entry below runs hooks that may free this player; its memory
    // stays ours until the move is done.
    const auto keep = playerlist.share(this);
    gamerules.stopproc(*this);

    const float oldx = saneposition(x, 0), oldy = saneposition(y, 0);
    tx = saneposition(tx, oldx);
    ty = saneposition(ty, oldy);
    constexpr float degrees = 180.0f / std::numbers::pi_v<float>;
    feetrot = static_cast<int>(std::atan2(-(tx - oldx), ty - oldy) * degrees);

    float nx = tx, ny = ty;
    if (collide == 1) {
        nx = slide(oldx, pullin(tx, oldx, mapwidth), [&](float px, int dir) {
            return blocked(px, oldy, px + 12 * dir, oldy - 12) || blocked(px, oldy, px + 12 * dir, oldy + 12);
        });
        ny = slide(oldy, pullin(ty, oldy, mapheight), [&](float py, int dir) {
            return blocked(nx, py, nx + 12, py + 12 * dir) || blocked(nx, py, nx - 12, py + 12 * dir);
        });
    }
    if (nx == oldx && ny == oldy) return 0;

    x = nx;
    y = ny;
    tilepos(1);
    if (!playerlist.live(this)) return 0;
    if (run == 1) {
        if (laststep <= 0) {
            laststep = 18;
            const int mode = stepeffect(tilex, tiley, this);
            if (mode == mode_floor_snow) fx_snow = 50;
            if (mode == mode_floor_water) fx_water = 50;
        }
        if (fx_snow > 0)
            for (int i = 0; i < 3; ++i) {
                Tp* p = Tp::Create(pt_fragment, x, y, -1);
                p->a = float(sys::rnd(0.1, fx_snow / 50.0 + 0.2));
            }
    }
    if (movedframe == 0) {
        rotoffset += run == 1 ? 10 : 5;
        if (rotoffset > 360) rotoffset -= 360;
        movedframe = 1;
    }
    lastmove = 6;
    if (feettimer <= 0) {
        feettimer = run == 1 ? 6 : 12;
        feetframe = feetframe >= 7 ? 0 : feetframe + 1;
    }
    return 0;
}

int stepeffect(int tx, int ty, Tpl* player) {
    const int mode = maptile.get(tx, ty);
    const audio::SoundPtr* sounds = nullptr;
    switch (mode) {
    case mode_floor_dirt: sounds = snd_pldirt; break;
    case mode_floor_snow: sounds = snd_plsnow; break;
    case mode_floor_step: sounds = snd_plstep; break;
    case mode_floor_tile: sounds = snd_pltile; break;
    case mode_floor_water: sounds = snd_plwade; break;
    case mode_floor_metal: sounds = snd_plmetal; break;
    case mode_floor_wood: sounds = snd_plwood; break;
    default: return mode; // soundless floor and everything that is no floor
    }
    playsoundat(sounds[sys::rand(0, 3)], tx * 32 + 16, ty * 32 + 16, 1.0f, 0);
    if (player == nullptr) return mode;
    if (mode == mode_floor_snow) {
        // A footprint on the ground, turned as the feet are.
        Tp* p = Tp::Create(pt_decal, player->x, player->y, -1);
        p->col[0] = p->col[1] = p->col[2] = 0;
        p->a = float(sys::rnd(0.6, 0.8));
        p->frame = sys::rand(14, 17);
        p->rot = player->feetrot;
    } else if (mode == mode_floor_water) {
        const int jx = sys::rand(-5, 5), jy = sys::rand(-5, 5);
        Tp* p = Tp::Create(pt_ripple, player->x + float(jx), player->y + float(jy), -1);
        p->a = float(sys::rnd(0.4, 1.0));
        p->sx = float(sys::rnd(0.25, 0.35));
    }
    return mode;
}

} // namespace fw
