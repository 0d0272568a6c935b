// Drawing the map in layers under the camera, and the camera itself.
//
// A tile (x, y) lands at (32x - viewx, 32y - viewy) of the 640 x 480 area;
// only the tiles from the camera's tile to `across` x `down` tiles further
// are drawn. Each layer sets the drawing state it needs and leaves alpha
// blending behind, which the scene's other drawing expects.
//
// The tile modifier turns a tile about its top-left corner (bits 0-1: 90,
// 180, 270 degrees, shifted back onto the tile) and darkens it (bits 2-5:
// level 1 to 9 of 10; 10 and more draw at full brightness), and a blend tile
// (64 and more) shows its display record's image in place of its frame.
#include "world/mapdraw.h"

#include "base/cellbands.h"
#include "base/reset.h"
#include "core/media.h"
#include "core/settings.h"
#include "platform/gfx.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/mapimages.h"
#include "world/maprefresh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fw {

int lightbufferfow;

namespace {

// The tiles in view: columns x0..x1 and rows y0..y1, inside the map and its
// grids (which are made together for one size).
struct tilerange {
    int x0, y0, x1, y1;
};

tilerange visibletiles(int across, int down) {
    tilerange r{};
    r.x0 = std::max(viewx / tilesize, 0);
    r.y0 = std::max(viewy / tilesize, 0);
    const int maxx = std::min(mapwidth, maptile.width() - 1);
    const int maxy = std::min(mapheight, maptile.height() - 1);
    r.x1 = static_cast<int>(std::min<int64_t>(int64_t(r.x0) + across, maxx));
    r.y1 = static_cast<int>(std::min<int64_t>(int64_t(r.y0) + down, maxy));
    return r;
}

// The screen position of a tile's top-left corner. The camera may sit far
// outside any map, so the sum is made wide before it becomes a float.
float screenx(int x) {
    return static_cast<float>(int64_t(x) * tilesize - viewx);
}
float screeny(int y) {
    return static_cast<float>(int64_t(y) * tilesize - viewy);
}

// Non-negative remainder, for offsets that only matter modulo an image side.
int64_t wrap(int64_t v, int64_t n) {
    return n > 0 ? (v % n + n) % n : 0;
}

// The layer a tile mode is drawn in: 1 water-level floor, 2 floor, 3
// obstacle, 4 wall.
int layerof(int mode) {
    return tileclass2of(mode) + 1;
}

// The image tile (x, y) shows, null when none.
gfx::ImageRef tilepicture(int x, int y, int m) {
    if (m >= modkind_blend) {
        const auto& d = mapdisplay.get(x, y);
        return d ? d->img : gfx::ImageRef();
    }
    const size_t f = mapframe.get(x, y);
    return f < tileimages.size() ? tileimages[f] : gfx::ImageRef();
}

// Whether tile (x, y), drawn by a tile layer after the background, hides
// its whole cell: every tile lies in one of those layers, drawn at full
// alpha on whole pixels and turned only by quarter turns in its own cell, so
// an opaque picture of the cell's size hides all that lies under it.
bool tilehidescell(int x, int y) {
    const int l = layerof(maptile.at(x, y));
    if (l < layer_water || l > layer_wall) return false;
    const gfx::ImageRef img = tilepicture(x, y, mapmod.get(x, y));
    return img && img->width() == tilesize && img->height() == tilesize && img->handlex() == 0 &&
           img->handley() == 0 && gfx::opaqueframe(img);
}

struct screenrect {
    int64_t x0, y0, x1, y1;
};

// The parts of the viewport where something of the background would show:
// the viewport less the cells of the range's tiles that hide theirs, as few
// rectangles. Where the origin is not on a whole pixel the cells cannot be
// placed exactly, and the whole viewport shows. A pass over pixels the tiles
// paint again changes nothing and costs a renderer without a GPU a whole
// screen of blending.
std::vector<screenrect> backgroundparts(const tilerange& r) {
    int vx, vy, vw, vh;
    gfx::getviewport(vx, vy, vw, vh);
    float ox, oy;
    gfx::getorigin(ox, oy);
    const int64_t left = std::max(vx, 0), top = std::max(vy, 0);
    const int64_t right = std::min<int64_t>(int64_t(vx) + vw, gfx::graphicswidth());
    const int64_t bottom = std::min<int64_t>(int64_t(vy) + vh, gfx::graphicsheight());
    if (left >= right || top >= bottom) return {};
    if (ox != std::floor(ox) || oy != std::floor(oy) || std::fabs(ox) > 1e6f || std::fabs(oy) > 1e6f)
        return {{left, top, right, bottom}};
    // Cell i of an axis is tile i - 1 of the range; cells 0 and n + 1 are the
    // viewport beyond the range's tiles on either side. `edge` gives a cell's
    // first pixel within the viewport.
    const int cols = r.x1 - r.x0 + 1, rows = r.y1 - r.y0 + 1;
    const int64_t cellx0 = int64_t(ox) + int64_t(r.x0) * tilesize - viewx;
    const int64_t celly0 = int64_t(oy) + int64_t(r.y0) * tilesize - viewy;
    auto edge = [](int i, int n, int64_t first, int64_t lo, int64_t hi) {
        if (i == 0) return lo;
        if (i == n + 2) return hi;
        return std::clamp(first + int64_t(i - 1) * tilesize, lo, hi);
    };
    auto shows = [&](int cx, int cy) {
        if (cx == 0 || cy == 0 || cx == cols + 1 || cy == rows + 1) return true;
        return !tilehidescell(r.x0 + cx - 1, r.y0 + cy - 1);
    };
    std::vector<screenrect> parts;
    for (const cellrect& c : cellbands(cols + 2, rows + 2, shows)) {
        const screenrect p{edge(c.x0, cols, cellx0, left, right), edge(c.y0, rows, celly0, top, bottom),
                           edge(c.x1, cols, cellx0, left, right), edge(c.y1, rows, celly0, top, bottom)};
        if (p.x0 < p.x1 && p.y0 < p.y1) parts.push_back(p);
    }
    return parts;
}

// The background where it shows (`parts`, in the viewport); a scrolling
// picture moves on either way.
void drawbackground(const std::vector<screenrect>& parts) {
    int vx, vy, vw, vh;
    gfx::getviewport(vx, vy, vw, vh);
    auto eachpart = [&](auto draw) {
        for (const screenrect& p : parts) {
            gfx::setviewport(int(p.x0), int(p.y0), int(p.x1 - p.x0), int(p.y1 - p.y0));
            draw();
        }
        gfx::setviewport(vx, vy, vw, vh);
    };
    if (!backimage) {
        if (parts.empty()) return;
        gfx::setclscolor(back_rgb[0], back_rgb[1], back_rgb[2]);
        eachpart([] { gfx::cls(); });
        return;
    }
    // The picture repeats every image side, so the offsets are kept within
    // one side: they would otherwise grow by the scroll speeds every frame
    // until they overflow.
    const int64_t w = backimage->width(), h = backimage->height();
    int64_t ox = backoffx, oy = backoffy;
    if (back_scrolltile == 1) {
        ox -= viewx;
        oy -= viewy;
    }
    if (!parts.empty()) {
        const float at[2] = {static_cast<float>(wrap(ox, w)), static_cast<float>(wrap(oy, h))};
        eachpart([&] { gfx::tileimage(backimage, at[0], at[1]); });
    }
    backoffx = static_cast<int>(wrap(int64_t(backoffx) + back_scrollx, w));
    backoffy = static_cast<int>(wrap(int64_t(backoffy) + back_scrolly, h));
}

// Draws tile (x, y) with its rotation and brightness; `walllight` darkens it
// further by the lighting engine's light on it.
void drawtile(int x, int y, bool walllight) {
    const int m = mapmod.get(x, y);
    int c = 255;
    float rot = 0;
    float offx = 0, offy = 0;
    if (m > 0) {
        if (m & modrotate90) {
            rot = 90;
            offx = tilesize;
        }
        if (m & modrotate180) {
            rot += 180;
            offy = tilesize;
            offx = offx == 0 ? tilesize : 0;
        }
        if (m > 3) {
            const int level = (m & modbrightness) / 4;
            if (level > 0) c = std::min(level * 255 / 10, 255);
        }
    }
    if (walllight && cfg::light > 0 && bigmap == 0 && lightholdsmap() && SL_GetTileLight(x, y) > 1)
        c = c * SL_AverageLight(x, y) / 255;
    gfx::setrotation(rot);
    gfx::setcolor(c, c, c);

    if (const gfx::ImageRef img = tilepicture(x, y, m)) gfx::drawimage(img, screenx(x) + offx, screeny(y) + offy);
}

void drawshadows(const tilerange& r) {
    if (cfg::shadows == 0) return;
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    if (cfg::mapshadows == 1 || (cfg::mapshadows > 0 && bigmap == 1)) {
        if (!shadowmapimg) return;
        gfx::setblend(gfx::Blend::Alpha);
        gfx::setalpha(cfg::shadows / 100.0f);
        gfx::setcolor(0, 0, 0);
        for (int x = r.x0; x <= r.x1; ++x)
            for (int y = r.y0; y <= r.y1; ++y) {
                const int f = mapshadow.get(x, y, -1);
                if (f > -1 && f < shadowmapimg->frames())
                    gfx::drawimage(shadowmapimg, screenx(x), screeny(y), f);
            }
    } else if (cfg::mapshadows > 1 && lightholdsmap()) {
        gfx::setalpha(1);
        gfx::setcolor(255, 255, 255);
        gfx::setblend(gfx::Blend::Shade);
        for (int x = r.x0; x <= r.x1; ++x)
            for (int y = r.y0; y <= r.y1; ++y) {
                const int m = maptile.at(x, y);
                if (m == 1 || m == 2) continue;
                const LightImage img = lighttileimg(x, y);
                if (img) gfx::drawimagerect(img, screenx(x), screeny(y), tilesize, tilesize);
            }
        gfx::setblend(gfx::Blend::Alpha);
    }
}

void drawgrid(const tilerange& r) {
    gfx::setblend(gfx::Blend::Light);
    gfx::setalpha(0.25f);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setcolor(255, 255, 0);
    gfx::setlinewidth(1);
    for (int x = r.x0; x <= r.x1; ++x)
        for (int y = r.y0; y <= r.y1; ++y) {
            const float px = screenx(x), py = screeny(y);
            gfx::drawline(px, py, px + tilesize, py);
            gfx::drawline(px, py, px, py + tilesize);
            if (x == r.x1) gfx::drawline(px + tilesize, py, px + tilesize, py + tilesize);
            if (y == r.y1) gfx::drawline(px, py + tilesize, px + tilesize, py + tilesize);
        }
}

} // namespace

void setcamera(float x, float y) {
    // Positions come from peers and scripts: a value that is no number or
    // lies beyond the int range leaves the camera where it is.
    const float fx = std::trunc(x - 320.0f), fy = std::trunc(y - 240.0f);
    auto fits = [](float v) { return std::isfinite(v) && v >= -2147483648.0f && v < 2147483648.0f; };
    if (!fits(fx) || !fits(fy)) return;
    viewx = static_cast<int>(fx);
    viewy = static_cast<int>(fy);
}

void drawmap(int across, int down, int layer) {
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setalpha(1);
    gfx::setblend(gfx::Blend::Solid);
    gfx::setcolor(255, 255, 255);
    const tilerange r = visibletiles(across, down);
    if (layer == layer_background || layer == layer_all) drawbackground(backgroundparts(r));

    gfx::setblend(gfx::Blend::Alpha);

    switch (layer) {
    case layer_all:
    case layer_water:
    case layer_floor:
    case layer_obstacle:
    case layer_wall:
        for (int x = r.x0; x <= r.x1; ++x)
            for (int y = r.y0; y <= r.y1; ++y)
                if (layer == layer_all || layerof(maptile.at(x, y)) == layer)
                    drawtile(x, y, layer == layer_wall);
        gfx::setrotation(0);
        gfx::setcolor(255, 255, 255);
        break;
    case layer_shadow:
        drawshadows(r);
        break;
    case layer_grid:
        drawgrid(r);
        break;
    default:
        break;
    }
}

void drawmapoverlay(int across, int down) {
    gfx::setrotation(0);
    gfx::setalpha(1);
    gfx::setblend(gfx::Blend::Light);
    gfx::setlinewidth(5);
    const tilerange r = visibletiles(across, down);
    for (int x = r.x0; x <= r.x1; ++x)
        for (int y = r.y0; y <= r.y1; ++y) {
            const float px = screenx(x), py = screeny(y);
            switch (tileclassof(maptile.at(x, y))) {
            case 0:
                gfx::setcolor(128, 0, 0);
                gfx::drawrect(px, py, tilesize, tilesize);
                break;
            case 2:
                gfx::setcolor(128, 64, 0);
                gfx::drawrect(px, py, tilesize, tilesize);
                break;
            case -1:
                gfx::setcolor(255, 0, 0);
                gfx::drawline(px + 5, py + 5, px + 27, py + 27);
                gfx::drawline(px + 5, py + 27, px + 27, py + 5);
                break;
            default:
                break;
            }
        }
    gfx::setlinewidth(1);
}

void setmapflag(int value) {
    if (value == lightbufferfow) return;
    lightbufferfow = value;
    TSmartLighting::SetBufferFow(value);
}

void resetmapdraw() {
    clearvalues(lightbufferfow);
}
const resetat registeredmapdraw(resetstage::tables, resetmapdraw);

} // namespace fw
