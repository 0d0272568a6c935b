// The free-line walk: a point steps from one end towards the other and looks
// at each tile it enters once; the line is free when the point comes within
// two steps of the far end before a wall stops it.
#include "world/freeline.h"

#include "game/dynobj.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
            if (objects != 1) return 0;
            const Te* e = Te::get(tx, ty);
            if (Tdo::getatpos(tx, ty, 1) == nullptr && (e == nullptr || e->typ != ent_env_breakable))
                return 0;
        }
        lastx = tx;
        lasty = ty;
    }
    return 0;
}

} // namespace fw
