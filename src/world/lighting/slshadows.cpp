// Daylight shadows of tiles and room roofs, and the room blocks' light.
//
// A shadow is a bundle of parallel rays in the sun direction, walked in the
// shadow grid from the tile's (or room's) right and bottom edges. Each ray is
// recorded by its start, its length and the angle it was walked at; taking
// the shadow out walks the same ray again with the same arithmetic, so the
// same sub-cells lose exactly what they gained. That keeps a tile's record
// to a few hundred bytes however long its shadow is.
#include "world/lighting/slengine.h"

#include "world/lighting/slinternal.h"

#include <algorithm>
#include <cmath>

namespace fw {

using namespace sl;

// ---- Shadow rays -------------------------------------------------------------

void SLShadow::cast(int sx, int sy, int64_t len, bool stopinrooms) {
    if (!hasshadow() || len <= 0 || !inshadow(sx, sy)) return;
    if (gen_ != tables.shadowgen) {
        // Rays of a grid that no longer exists cannot be taken out of it.
        rays_.clear();
        cells_ = 0;
        gen_ = tables.shadowgen;
    }
    const int angle = daylightAngle;
    const float cx = tables.cosTable[angle], cy = tables.sinTable[angle];
    const int m = 32 / shadowDiv;
    const int64_t step = int64_t(shadowDiv) * shadowStep;
    double fx = sx, fy = sy;
    int64_t remaining = len;
    uint16_t n = 0;
    // Tile images that are due must be computed before their inputs change.
    const bool announce = tileimagesdue();
    int announced = -1;
    for (;;) {
        const int ix = int(fx), iy = int(fy);
        const int tx = ix / m, ty = iy / m;
        if (stopinrooms && tables.tileLit[tx][ty] > 0) break;
        if (n == UINT16_MAX) break;
        const uint16_t t = uint16_t(tx * maxTiles + ty);
        if (announce && t != announced) {
            tileinputschange(tx, ty);
            announced = t;
        }
        shadowadd(ix, iy);
        if (touched_.empty() || touched_.back() != t) {
            touched_.push_back(t);
            sorted_ = false;
        }
        ++n;
        fx += cx;
        fy += cy;
        if (!inshadow(int64_t(fx), int64_t(fy))) break;
        remaining -= step;
        if (remaining <= 0) break;
    }
    if (n > 0) {
        rays_.push_back(Ray{int16_t(sx), int16_t(sy), n, uint16_t(angle)});
        cells_ += n;
    }
}

void SLShadow::removerays() {
    if (gen_ == tables.shadowgen && hasshadow()) {
        const bool announce = tileimagesdue();
        const int m = 32 / shadowDiv;
        int64_t announced = -1;
        for (const Ray& r : rays_) {
            const float cx = tables.cosTable[r.angle], cy = tables.sinTable[r.angle];
            double fx = r.sx, fy = r.sy;
            for (int k = 0; k < r.n; ++k) {
                const int64_t ix = int64_t(fx), iy = int64_t(fy);
                fx += cx;
                fy += cy;
                if (!inshadow(ix, iy)) continue;
                if (announce) {
                    const int64_t t = ix / m * maxTiles + iy / m;
                    if (t != announced) {
                        tileinputschange(int(ix / m), int(iy / m));
                        announced = t;
                    }
                }
                shadowsub(ix, iy);
            }
        }
    }
    rays_.clear();
    cells_ = 0;
}

void SLShadow::forget() {
    rays_.clear();
    touched_.clear();
    sorted_ = true;
    cells_ = 0;
}

const std::vector<uint16_t>& SLShadow::touchedtiles() {
    if (!sorted_) {
        std::sort(touched_.begin(), touched_.end());
        touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
        sorted_ = true;
    }
    return touched_;
}

bool SLShadow::touched(int tx, int ty) const {
    if (tx < 0 || ty < 0 || tx >= maxTiles || ty >= maxTiles) return false;
    return std::find(touched_.begin(), touched_.end(), uint16_t(tx * maxTiles + ty)) != touched_.end();
}

size_t SLShadow::memoryused() const {
    return rays_.capacity() * sizeof(Ray) + touched_.capacity() * sizeof(uint16_t);
}

// ---- Tile shadows ----------------------------------------------------------------

namespace {

// Lists the floor tiles of a shadow, leaving out the tile and its eight
// neighbours (which the caller lists itself).
void listshadowtiles(SLShadow& shadow, int x, int y) {
    for (uint16_t t : shadow.touchedtiles()) {
        const int tx = t / maxTiles, ty = t % maxTiles;
        if (!intilegrid(tx, ty) || tables.tileType[tx][ty] > 0) continue;
        if (std::abs(tx - x) <= 1 && std::abs(ty - y) <= 1) continue;
        updateadd(tx, ty);
    }
}

} // namespace

void CPPTile::Reset() {
    shadow_.forget();
}

void CPPTile::Clear() {
    shadow_.removerays();
    shadow_.cleartouched();
}

void CPPTile::Calculate(int x, int y, int type) {
    updateclear();
    if (!intilegrid(x, y)) {
        Clear();
        return;
    }
    updateadd(x, y);
    // The tiles of the old shadow need their images rebuilt whatever the
    // tile becomes: a shorter shadow does not cover them all again.
    listshadowtiles(shadow_, x, y);
    Clear();
    static const int around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    for (const auto& d : around) {
        const int tx = x + d[0], ty = y + d[1];
        if (intilegrid(tx, ty) && tables.tileType[tx][ty] <= 0) updateadd(tx, ty);
    }
    if (type < 1 || !hasshadow()) return;
    const int m = 32 / shadowDiv;
    const int64_t len = int64_t(heightof(type)) - int64_t(shadowDiv) * shadowStep;
    for (int sy = y * m; sy <= y * m + m - 1; ++sy) shadow_.cast((x + 1) * m, sy, len, false);
    for (int sx = x * m; sx <= x * m + m; ++sx) shadow_.cast(sx, (y + 1) * m, len, false);
    listshadowtiles(shadow_, x, y);
}

size_t CPPTile::memoryused() const {
    return sizeof(*this) + shadow_.memoryused();
}

// ---- Room blocks -----------------------------------------------------------------

void CPPRoomBlock::Init(int nx, int ny, int nw, int nh, int height, int r, int g, int b, int edges) {
    shadow_.removerays();
    shadow_.cleartouched();
    x = nx;
    y = ny;
    w = nw;
    h = nh;
    shadowHeight = height;
    red = r;
    green = g;
    blue = b;
    brightEdges = edges;
    Calculate(1);
}

void CPPRoomBlock::ReInit(int nx, int ny, int nw, int nh, int height, int r, int g, int b, int edges) {
    Clear(1);
    Init(nx, ny, nw, nh, height, r, g, b, edges);
}

// Adds (sign 1) or subtracts (sign -1) the room's ambient colour over its
// cells and its weight and light over its tiles, clipped to the map.
void CPPRoomBlock::addlight(int sign) {
    if (w <= 0 || h <= 0) return;
    const int c[3] = {colour(red) * sign, colour(green) * sign, colour(blue) * sign};
    if (haslight()) {
        const int n = 32 / lightDiv;
        const int64_t x0 = std::max<int64_t>(int64_t(x) * n, 0);
        const int64_t x1 = std::min<int64_t>((int64_t(x) + w) * n - 1, lightW - 1);
        const int64_t y0 = std::max<int64_t>(int64_t(y) * n, 0);
        const int64_t y1 = std::min<int64_t>((int64_t(y) + h) * n - 1, lightH - 1);
        for (int64_t cx = x0; cx <= x1; ++cx)
            for (int64_t cy = y0; cy <= y1; ++cy) {
                const size_t cell = lightindex(cx, cy);
                lightadd(cell, c[0]);
                lightadd(cell + 1, c[1]);
                lightadd(cell + 2, c[2]);
            }
    }
    const int light = (c[0] + c[1] + c[2]) / 3;
    const int64_t tx0 = std::max<int64_t>(x, 0), tx1 = std::min<int64_t>(int64_t(x) + w - 1, mapW - 1);
    const int64_t ty0 = std::max<int64_t>(y, 0), ty1 = std::min<int64_t>(int64_t(y) + h - 1, mapH - 1);
    for (int64_t tx = tx0; tx <= tx1; ++tx)
        for (int64_t ty = ty0; ty <= ty1; ++ty) {
            const bool inner = x < tx && tx < int64_t(x) + w - 1 && y < ty && ty < int64_t(y) + h - 1;
            const int weight = (brightEdges < 1 || inner) ? 2 : 1;
            tables.tileLit[tx][ty] += weight * sign;
            tables.tileLight[tx][ty] += light;
        }
}

void CPPRoomBlock::Calculate(int full) {
    addlight(1);
    if (full > 0) {
        if (hasshadow() && w > 0 && h > 0) {
            const int m = 32 / shadowDiv;
            const int64_t len = int64_t(shadowHeight) - int64_t(shadowDiv) * shadowStep;
            // Right edge, then bottom edge with one ray more at the corner;
            // only sub-cells inside the grid start a ray.
            const int64_t rx = (int64_t(x) + w) * m;
            if (rx >= 0 && rx < shadowW) {
                const int64_t y0 = std::max<int64_t>(int64_t(y) * m, 0);
                const int64_t y1 = std::min<int64_t>((int64_t(y) + h) * m - 1, shadowH - 1);
                for (int64_t sy = y0; sy <= y1; ++sy) shadow_.cast(int(rx), int(sy), len, true);
            }
            const int64_t by = (int64_t(y) + h) * m;
            if (by >= 0 && by < shadowH) {
                const int64_t x0 = std::max<int64_t>(int64_t(x) * m, 0);
                const int64_t x1 = std::min<int64_t>((int64_t(x) + w) * m, shadowW - 1);
                for (int64_t sx = x0; sx <= x1; ++sx) shadow_.cast(int(sx), int(by), len, true);
            }
        }
        updateclear();
        for (uint16_t t : shadow_.touchedtiles()) updateadd(t / maxTiles, t % maxTiles);
    }
    if (overlapsview(int64_t(x) * 32, int64_t(y) * 32, (int64_t(x) + w) * 32, (int64_t(y) + h) * 32))
        dirty = 1;
}

void CPPRoomBlock::Clear(int full) {
    addlight(-1);
    if (full > 0) {
        updateclear();
        for (uint16_t t : shadow_.touchedtiles()) updateadd(t / maxTiles, t % maxTiles);
        shadow_.cleartouched();
        shadow_.removerays();
    }
    if (overlapsview(int64_t(x) * 32, int64_t(y) * 32, (int64_t(x) + w) * 32, (int64_t(y) + h) * 32))
        dirty = 1;
}

size_t CPPRoomBlock::memoryused() const {
    return sizeof(*this) + shadow_.memoryused();
}

} // namespace fw
