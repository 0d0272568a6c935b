// The free-line walk: a point steps from one end towards the other and looks
// at each tile it enters once; the line is free when the point comes within
// two steps of the far end before a wall stops it.
#include "world/freeline.h"

#include "base/reset.h"
#include "world/entities.h"
#include "world/gameview.h"
#include "world/map.h"
#include "world/objecttypes.h"
#include "world/tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace fw {

int pixeltile(float v) {
    if (!(std::fabs(v) <= maxpixelcoord)) return offmaptile; // NaN too
    return static_cast<int>(v / tilesize);                   // truncates towards zero
}

float saneposition(float v, float fallback) {
    if (std::isnan(v)) return fallback;
    return std::fmax(-maxpixelcoord, std::fmin(maxpixelcoord, v));
}

int pixelint(float v) {
    return static_cast<int>(saneposition(v, 0));
}

int truncint(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -2147483520.0, 2147483520.0));
}

int wholeint(double v) {
    if (!(v > -2147483648.0)) return v > 0 ? INT32_MAX : INT32_MIN; // NaN too
    if (!(v < 2147483648.0)) return INT32_MAX;
    return int(v);
}

namespace {

// The wall tiles that a line with objects passes: those on which a building
// stands (an object of kind 1 exactly on the tile's corner) or whose first
// entity is a breakable. Explosions ask for hundreds of lines at a time, and
// looking both up in the lists at every wall would walk them each time; the
// grid is made again whenever objects or entities come or go or the map's
// size changes.
struct wallpassgrid {
    uint64_t objects = UINT64_MAX, entities = UINT64_MAX;
    int w = -1, h = -1;
    std::vector<uint8_t> open;
};
wallpassgrid pass;

size_t passindex(int tx, int ty) {
    return size_t(ty) * size_t(pass.w + 1) + size_t(tx);
}

void buildpass() {
    pass.w = mapwidth;
    pass.h = mapheight;
    pass.objects = mapobjects.changes ? mapobjects.changes() : 0;
    pass.entities = entlist.changes();
    pass.open.assign(size_t(std::max(0, mapwidth + 1)) * size_t(std::max(0, mapheight + 1)), 0);
    if (pass.open.empty()) return;
    std::vector<uint8_t> seen(pass.open.size(), 0);
    entlist.each([&seen](Te& e) {
        if (inmap(e.x, e.y) != 1) return;
        const size_t i = passindex(e.x, e.y);
        if (seen[i] != 0) return; // the first entity of the tile decides
        seen[i] = 1;
        if (e.typ == ent_env_breakable) pass.open[i] = 1;
    });
    if (!mapobjects.each) return;
    mapobjects.each([](int, int, int kind, float x, float y) {
        const float fx = x / tilesize, fy = y / tilesize;
        if (!(std::fabs(fx) <= maxpixelcoord) || !(std::fabs(fy) <= maxpixelcoord)) return;
        if (fx != std::trunc(fx) || fy != std::trunc(fy)) return;
        const int tx = int(fx), ty = int(fy);
        if (inmap(tx, ty) == 1 && kind == dokind_building) pass.open[passindex(tx, ty)] = 1;
    });
}

// 1 when a line with objects passes the wall tile (tx, ty) of the map.
bool wallopen(int tx, int ty) {
    const uint64_t objects = mapobjects.changes ? mapobjects.changes() : 0;
    if (pass.objects != objects || pass.entities != entlist.changes() || pass.w != mapwidth ||
        pass.h != mapheight)
        buildpass();
    return !pass.open.empty() && pass.open[passindex(tx, ty)] != 0;
}

} // namespace

void resetfreeline() {
    pass = wallpassgrid{};
}
const resetat registeredfreeline(resetstage::records, resetfreeline);

int freeline(float x1, float y1, float x2, float y2, float step, int objects) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
        !std::isfinite(step))
        return 0;
    // A step of 0 never comes within 0 of the end, and a negative one walks
    // away from it: neither line is ever free.
    if (!(step > 0)) return 0;
    constexpr float degtorad = std::numbers::pi_v<float> / 180.0f;
    const float a = std::atan2(x2 - x1, y1 - y2) / degtorad;
    const float dx = std::sin(a * degtorad) * step;
    const float dy = std::cos(a * degtorad) * step;
    const float near = step * 2;
    float x = x1, y = y1;
    int lastx = -5, lasty = -5;
    for (int i = 0; i < 100000; ++i) {
        const float nx = x + dx, ny = y - dy;
        // The same point twice: every later step stays there too.
        if (i > 0 && nx == x && ny == y) return 0;
        x = nx;
        y = ny;
        const float ox = x - x2, oy = y - y2;
        if (std::fabs(ox) < near && std::fabs(oy) < near) return 1;
        // Each coordinate only ever moves one way (rounding keeps a sum of
        // a fixed sign monotonic), so once one of them is `near` or more
        // beyond the end in its direction of travel, no later step can come
        // near the end again: the line is not free, as the whole walk would
        // have found.
        if ((ox >= near && dx >= 0) || (-ox >= near && dx <= 0) || (oy >= near && dy <= 0) ||
            (-oy >= near && dy >= 0))
            return 0;
        const int tx = pixeltile(x), ty = pixeltile(y);
        if (tx == lastx && ty == lasty) continue;
        if (inmap(tx, ty) && tileclassof(maptile.get(tx, ty)) == 0) {
            if (objects != 1 || !wallopen(tx, ty)) return 0;
        }
        lastx = tx;
        lasty = ty;
    }
    return 0;
}

} // namespace fw
