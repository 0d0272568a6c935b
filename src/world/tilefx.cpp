// Tile effects and tile blends.
//
// Effects: Info_Animation (8) and Info_TileFX (10) entities each animate one
// tileset frame. Every step image is made once, when the effects are built;
// a running effect only swaps the frame's element of tileimages, so each
// map tile painted with that frame shows the same step and a frame costs one
// reference per effect. An effect's step images are drawn in place of the
// tile's own image, so they copy its flags and handle: they land exactly
// where the tile would and batch with the other tiles.
//
// Blends: a tile whose modifier kind is 64 shows its own tile mixed with the
// tile of one neighbour, weighted per pixel by the red channel of a gradient
// frame. Images are cached by (gradient, tile, tile), found through an index
// so that a map full of blend tiles loads in linear time.
#include "world/tilefx.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/media.h"
#include "core/settings.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/mapimages.h"
#include "world/tiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace fw {

std::vector<Ttilefx> tilefxlist;
std::vector<Ttileblend> tileblendlist;

namespace {

// Position in tileblendlist of each cached (gradient, tile1, tile2).
std::unordered_map<uint32_t, size_t> blendindex;

// A step or blend picture: 32 x 32, with the flags and handle of the tile
// image it stands in for.
gfx::ImageRef makelike(const gfx::Image& tile) {
    gfx::ImageRef img = gfx::createimage(tilesize, tilesize, 1, tile.flags() | gfx::DYNAMIC);
    if (img) img->sethandle(tile.handlex(), tile.handley());
    return img;
}

// A pixel coordinate wrapped into 0..31.
int wraptile(int v) {
    return ((v % tilesize) + tilesize) % tilesize;
}

// The tileset's image of frame f, null when the tileset has no such frame.
gfx::ImageRef tileimage(int f) {
    if (f < 0 || f > tilecount || static_cast<size_t>(f) >= tileimages.size()) return nullptr;
    return tileimages[static_cast<size_t>(f)];
}

// Sine of a whole number of degrees, exact at the quarter turns: a wave's
// pixel offset is truncated, and a sine that comes out a hair below 0 or 1
// there would move the pixel a whole step.
double sindeg(int degrees) {
    const int d = ((degrees % 360) + 360) % 360;
    switch (d) {
    case 0:
    case 180:
        return 0.0;
    case 90:
        return 1.0;
    case 270:
        return -1.0;
    default:
        return std::sin(d * M_PI / 180.0);
    }
}

// Scroll distances snap to ones that divide the tile, so the loop closes:
// by magnitude 3 to 2, 5 to 4, 7 and 9-12 to 8, 13-15 to 16.
int snapscroll(int v) {
    const int a = std::clamp(v, -16, 16);
    int m = std::abs(a);
    if (m == 3)
        m = 2;
    else if (m == 5)
        m = 4;
    else if (m == 7 || (m >= 9 && m <= 12))
        m = 8;
    else if (m >= 13 && m <= 15)
        m = 16;
    return a < 0 ? -m : m;
}

// Steps of a scroll by (dx, dy) per step. False when it moves nothing.
bool makescroll(Ttilefx& fx, const gfx::Image& tile, int dx, int dy) {
    dx = snapscroll(dx);
    dy = snapscroll(dy);
    if (dx == 0 && dy == 0) return false;
    const int nx = dx == 0 ? 0 : tilesize / std::abs(dx) - 1;
    const int ny = dy == 0 ? 0 : tilesize / std::abs(dy) - 1;
    const int n = std::min(std::max(nx, ny), 31);
    fx.f_start = fx.f_current = 0;
    fx.f_end = n;
    fx.speed = 60;
    const Pixmap* src = tile.pixels(0);
    int ox = 0, oy = 0;
    for (int i = 0; i <= n; ++i) {
        gfx::ImageRef img = makelike(tile);
        if (img && src) {
            Pixmap* dst = img->lock(0);
            for (int py = 0; py < tilesize; ++py)
                for (int px = 0; px < tilesize; ++px)
                    dst->set(wraptile(px + ox), wraptile(py + oy), src->get(px, py));
            img->unlock(0);
        }
        fx.gfx.push_back(img);
        ox += dx;
        oy += dy;
        if (ox > 31) ox -= tilesize;
        if (ox < -31) ox += tilesize;
        if (oy > 31) oy -= tilesize;
        if (oy < -31) oy += tilesize;
    }
    return true;
}

// Steps f .. f + steps - 1 of an effect that redraws the tile in place:
// each starts as a copy of the tile, then draw(step, copy, tile) moves its
// pixels.
template <class F> void makecopysteps(Ttilefx& fx, const gfx::Image& tile, int steps, int speed, F draw) {
    fx.f_start = fx.f_current = fx.f;
    fx.f_end = fx.f + steps - 1;
    fx.speed = speed;
    const Pixmap* src = tile.pixels(0);
    for (int step = 0; step < steps; ++step) {
        gfx::ImageRef img = makelike(tile);
        if (img && src) {
            Pixmap* dst = img->lock(0);
            *dst = *src;
            draw(step, *dst, *src);
            img->unlock(0);
        }
        fx.gfx.push_back(img);
    }
}

// 16 steps, each the tile with count + 1 random pixels copied one pixel aside.
void makenoise(Ttilefx& fx, const gfx::Image& tile, int count) {
    makecopysteps(fx, tile, 16, 50, [count](int, Pixmap& dst, const Pixmap& src) {
        for (int i = 0; i <= count; ++i) {
            const int px = sys::rand(0, 31);
            const int py = sys::rand(0, 31);
            const int mx = sys::rand(-1, 1);
            const int my = sys::rand(-1, 1);
            dst.set(wraptile(px + mx), wraptile(py + my), src.get(px, py));
        }
    });
}

// 30 steps of a wave of amplitude a pixels.
void makewave(Ttilefx& fx, const gfx::Image& tile, int a) {
    makecopysteps(fx, tile, 30, 80, [a](int k, Pixmap& dst, const Pixmap& src) {
        for (int py = 0; py < tilesize; ++py)
            for (int px = 0; px < tilesize; ++px) {
                const int tx = static_cast<int>(std::trunc(px + a * sindeg(12 * k + 11 * py)));
                const int ty = static_cast<int>(std::trunc(py + a * sindeg(12 * k + 11 * px)));
                dst.set(wraptile(tx), wraptile(ty), src.get(px, py));
            }
    });
}

// The effect entity e asks for, appended to tilefxlist unless it is dropped.
void addeffect(const Te& e) {
    const std::string where = entname[static_cast<size_t>(e.typ)] + " @ " + itos(e.x) + "|" + itos(e.y);
    const int f = e.ints[0];
    for (const Ttilefx& fx : tilefxlist)
        if (fx.f == f) {
            conmsg(color_red + "ERROR: " + where + " tried to create FX on a tile which already has FX!");
            return;
        }
    const gfx::ImageRef tile = tileimage(f);
    if (!tile) {
        conmsg(color_red + "ERROR: " + where + " tried to create FX on an inexistent tile!");
        return;
    }
    Ttilefx fx;
    fx.typ = e.typ;
    fx.f = f;
    fx.timer.reset(0);
    fx.original = tile;
    if (e.typ == ent_info_animation) {
        fx.f_start = fx.f_current = f;
        // Frames up to the last one the tileset really has.
        const int last = std::min(tilecount, static_cast<int>(tileimages.size()) - 1);
        fx.f_end = std::max(std::clamp(e.ints[1], 0, std::max(last, 0)), fx.f_start);
        fx.speed = e.ints[2];
        for (int s = fx.f_start; s <= fx.f_end; ++s) fx.gfx.push_back(tileimage(s));
    } else {
        switch (e.ints[1]) {
        case 0:
            if (!makescroll(fx, *tile, e.ints[2], e.ints[3])) return;
            break;
        case 1:
        case 2:
        case 3:
            makenoise(fx, *tile, e.ints[1] == 1 ? 50 : e.ints[1] == 2 ? 100 : 500);
            break;
        case 4:
        case 5:
        case 6:
            makewave(fx, *tile, e.ints[1] - 3);
            break;
        default:
            return;
        }
    }
    tilefxlist.push_back(std::move(fx));
}

uint32_t blendkey(int gradient, int tile1, int tile2) {
    return static_cast<uint32_t>(gradient) << 16 | static_cast<uint32_t>(tile1) << 8 |
           static_cast<uint32_t>(tile2);
}

} // namespace

// ---- Tile effects ---------------------------------------------------------------

void Ttilefx::freeall() {
    for (Ttilefx& fx : tilefxlist) {
        // The frame gets its own image back only while it still shows this
        // effect: a tileset loaded since has put its own images there.
        if (fx.original && fx.f >= 0 && static_cast<size_t>(fx.f) < tileimages.size()) {
            gfx::ImageRef& slot = tileimages[static_cast<size_t>(fx.f)];
            if (slot == fx.original || std::find(fx.gfx.begin(), fx.gfx.end(), slot) != fx.gfx.end())
                slot = fx.original;
        }
        fx.original = nullptr;
        fx.gfx.clear();
    }
    tilefxlist.clear();
}

void Ttilefx::ini() {
    freeall();
    if (cfg::tileanimations != 1) return;
    if (gamestate != gs_editor) loadingscreen("Generating Tile Effects", "");
    entlist.each([](Te& e) {
        if (e.typ == ent_info_animation || e.typ == ent_info_tilefx) addeffect(e);
    });
}

void Ttilefx::update() {
    for (Ttilefx& fx : tilefxlist) {
        if (clocksub(clockms, fx.timer.time) < fx.speed) continue;
        fx.timer.reset(0);
        fx.f_current = fx.f_current >= fx.f_end ? fx.f_start : fx.f_current + 1;
        const int64_t step = static_cast<int64_t>(fx.f_current) - fx.f_start;
        if (fx.f < 0 || static_cast<size_t>(fx.f) >= tileimages.size() || step < 0 ||
            step >= static_cast<int64_t>(fx.gfx.size()))
            continue;
        tileimages[static_cast<size_t>(fx.f)] = fx.gfx[static_cast<size_t>(step)];
    }
}

// ---- Tile blends ----------------------------------------------------------------

void Ttileblend::ini(int clear) {
    if (clear == 1) freeall();
    if (cfg::tileanimations != 1) return;
    for (int x = 0; x < mapmod.width(); ++x)
        for (int y = 0; y < mapmod.height(); ++y) updatetile(x, y);
}

void Ttileblend::updatetile(int x, int y) {
    if ((mapmod.get(x, y) & modkind) != modkind_blend) return;
    const std::shared_ptr<Tmap_d> d = mapdisplay.get(x, y);
    if (!d) return;
    // Neighbours by direction: up, up-right, right, down-right, down,
    // down-left, left, up-left.
    static constexpr std::array<std::array<int, 2>, 8> towards = {
        {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};
    const auto& [ox, oy] = towards[d->frame % 8];
    const int nx = x + ox, ny = y + oy;
    const int other = inmap(nx, ny) ? mapframe.get(nx, ny) : 0;
    const int own = mapframe.get(x, y);
    if (other != own)
        d->img = addblend(d->frame, own, other);
    else
        mapmod.at(x, y) &= static_cast<uint8_t>(~modkind_blend);
}

gfx::ImageRef Ttileblend::addblend(int gradient, int tile1, int tile2) {
    if (cfg::tileanimations != 1) return nullptr;
    if (gradient < 0 || gradient >= blendgradients || !blendmapimg) return nullptr;
    const gfx::ImageRef img1 = tileimage(tile1), img2 = tileimage(tile2);
    if (!img1 || !img2) return nullptr;
    const uint32_t key = blendkey(gradient, tile1, tile2);
    if (auto it = blendindex.find(key); it != blendindex.end() && it->second < tileblendlist.size()) {
        const Ttileblend& b = tileblendlist[it->second];
        if (b.gradient == gradient && b.tile1 == tile1 && b.tile2 == tile2) return b.img;
    }
    if (tileblendlist.size() >= static_cast<size_t>(maxtileblends)) return nullptr;
    const Pixmap* weights = blendmapimg->pixels(gradient);
    const Pixmap *p1 = img1->pixels(0), *p2 = img2->pixels(0);
    if (!weights || !p1 || !p2) return nullptr;
    gfx::ImageRef img = makelike(*img1);
    if (!img) return nullptr;

    Pixmap* dst = img->lock(0);
    for (int py = 0; py < tilesize; ++py)
        for (int px = 0; px < tilesize; ++px) {
            const uint32_t c1 = p1->get(px, py), c2 = p2->get(px, py);
            const uint32_t w = weights->get(px, py) >> 16 & 0xFF;
            // Each channel is c1 (1 - w) + c2 w with w = red / 255, truncated;
            // whole numbers keep it exact, so equal channels stay equal.
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t a = c1 >> shift & 0xFF, b = c2 >> shift & 0xFF;
                out |= (a * (255 - w) + b * w) / 255 << shift;
            }
            dst->set(px, py, out);
        }
    img->unlock(0);

    Ttileblend blend;
    blend.gradient = static_cast<uint8_t>(gradient);
    blend.tile1 = static_cast<uint8_t>(tile1);
    blend.tile2 = static_cast<uint8_t>(tile2);
    blend.img = img;
    blendindex[key] = tileblendlist.size();
    tileblendlist.push_back(std::move(blend));
    return img;
}

void Ttileblend::freeall() {
    tileblendlist.clear();
    blendindex.clear();
}

void resettilefx() {
    clearvalues(tilefxlist, tileblendlist, blendindex);
}
const resetat registeredtilefx(resetstage::records, resettilefx);

} // namespace fw
