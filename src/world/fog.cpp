// The fog of war.
//
// The grid covers the screen with one tile of margin: cell (gx, gy) is map
// tile (gx0 + gx, gy0 + gy) with gx0 = viewx / 32 - 1, gy0 = viewy / 32 - 1,
// truncated toward zero. A cell becomes visible when it lies in the 3x3
// block around the player (only when the whole block fits the grid), in the
// 3x3 block around a burning flare, or on a sight ray: rays leave the
// player's position every 6 degrees across the cone and step 6 pixels at a
// time, up to 501 steps, ending on the first wall tile, which stays visible.
//
// Player positions, facings and flare positions arrive from peers and maps
// as floats; one that is no number or does not fit an int casts no rays or
// marks no cells. Grid arithmetic runs in 64 bits, because a tile or camera
// position near the int limits minus the grid's corner does not fit 32.
#include "world/fog.h"

#include "base/reset.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "platform/gfx.h"
#include "world/map.h"
#include "world/tiles.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace fw {

std::array<std::array<int, fowrows>, fowcols> fowgrid;
std::array<std::array<int, fowrows + 1>, fowcols + 1> fowcorners;
int fowactive;

namespace {

// Sight rays: one every 6 degrees, 6 pixels a step, at most 501 steps.
constexpr int raystep = 6, raylength = 6, raysteps = 501;

bool fitsint32(int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

// `v` truncated toward zero, false when it is no number or outside the int range.
bool truncint(double v, int64_t& out) {
    if (!std::isfinite(v)) return false;
    const double t = std::trunc(v);
    if (t < -2147483648.0 || t > 2147483647.0) return false;
    out = static_cast<int64_t>(t);
    return true;
}

// The grid's top-left tile for the current camera.
int64_t gridleft() {
    return viewx / tilesize - 1;
}
int64_t gridtop() {
    return viewy / tilesize - 1;
}

bool ingrid(int64_t gx, int64_t gy) {
    return gx >= 0 && gx < fowcols && gy >= 0 && gy < fowrows;
}

void see(int64_t gx, int64_t gy) {
    if (ingrid(gx, gy)) fowgrid[static_cast<size_t>(gx)][static_cast<size_t>(gy)] = 1;
}

bool seen(int gx, int gy) {
    return fowgrid[static_cast<size_t>(gx)][static_cast<size_t>(gy)] == 1;
}

bool wall(int64_t tx, int64_t ty) {
    if (tx < 0 || ty < 0 || tx > mapwidth || ty > mapheight) return false;
    const int x = static_cast<int>(tx), y = static_cast<int>(ty);
    return maptile.inside(x, y) && tileclassof(maptile.at(x, y)) == 0;
}

// One ray from the origin in direction `ang` (degrees, 0 up, 90 right).
void castray(float ox, float oy, int64_t ang, int64_t gx0, int64_t gy0) {
    // Reduced first so that far turns keep their precision.
    const double rad = static_cast<double>(ang % 360) * std::numbers::pi / 180.0;
    const double dx = std::sin(rad) * raylength, dy = std::cos(rad) * raylength;
    float px = ox, py = oy;
    for (int i = 0; i < raysteps; ++i) {
        px = static_cast<float>(px + dx);
        py = static_cast<float>(py - dy);
        // The origin fits an int and a ray is at most 3006 pixels long, so these fit too.
        const int64_t tx = static_cast<int64_t>(px / tilesize), ty = static_cast<int64_t>(py / tilesize);
        see(tx - gx0, ty - gy0);
        if (wall(tx, ty)) return;
    }
}

} // namespace

void fowsee(int tilex, int tiley, float x, float y, float rot, int halfangle) {
    const int64_t gx0 = gridleft(), gy0 = gridtop();
    const int64_t pgx = int64_t{tilex} - gx0, pgy = int64_t{tiley} - gy0;
    if (pgx - 1 >= 0 && pgx + 1 < fowcols && pgy - 1 >= 0 && pgy + 1 < fowrows)
        for (int64_t i = -1; i <= 1; ++i)
            for (int64_t j = -1; j <= 1; ++j) see(pgx + i, pgy + j);

    // The cone turns in steps of 8 degrees, so it does not flicker with every small turn.
    int64_t a0, ox, oy;
    if (!truncint(rot / 8.0f, a0) || !truncint(x / 5.0f, ox) || !truncint(y / 5.0f, oy)) return;
    a0 *= 8;
    ox *= 5;
    oy *= 5;
    if (!fitsint32(a0) || !fitsint32(ox) || !fitsint32(oy)) return;
    for (int64_t ang = a0 - halfangle; ang <= a0 + halfangle; ang += raystep)
        castray(static_cast<float>(ox), static_cast<float>(oy), ang, gx0, gy0);
}

void fowseeflare(float x, float y) {
    const int64_t gx0 = gridleft(), gy0 = gridtop();
    int64_t tx, ty;
    if (!truncint(x / 32.0f, tx) || !truncint(y / 32.0f, ty)) return;
    for (int64_t i = -1; i <= 1; ++i)
        for (int64_t j = -1; j <= 1; ++j) see(tx - gx0 + i, ty - gy0 + j);
}

int clearfow() {
    for (auto& col : fowgrid) col.fill(0);
    return 0;
}

int drawfow() {
    if (cfg::fowalpha <= 0) return 0;
    const int64_t gx0 = gridleft(), gy0 = gridtop();
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setcolor(0, 0, 0);
    gfx::setalpha(static_cast<float>(cfg::fowalpha) / 100.0f);
    auto screenx = [&](int gx) { return static_cast<float>((gx + gx0) * tilesize - viewx); };
    auto screeny = [&](int gy) { return static_cast<float>((gy + gy0) * tilesize - viewy); };

    if (cfg::fowdetails == 0) {
        for (int gx = 0; gx < fowcols; ++gx)
            for (int gy = 0; gy < fowrows; ++gy)
                if (!seen(gx, gy)) gfx::drawrect(screenx(gx), screeny(gy), tilesize, tilesize);
        return 0;
    }

    // A corner is lit when a visible cell touches it; the fog fades toward lit corners.
    for (int gx = 0; gx < fowcols; ++gx)
        for (int gy = 0; gy < fowrows; ++gy) {
            const bool lit = seen(gx, gy) || (gx > 0 && gy > 0 && seen(gx - 1, gy - 1)) ||
                             (gy > 0 && seen(gx, gy - 1)) || (gx > 0 && seen(gx - 1, gy));
            fowcorners[static_cast<size_t>(gx)][static_cast<size_t>(gy)] = lit ? 1 : 0;
        }
    auto corner = [](int gx, int gy) { return fowcorners[static_cast<size_t>(gx)][static_cast<size_t>(gy)]; };
    for (int gx = 0; gx < fowcols; ++gx)
        for (int gy = 0; gy < fowrows; ++gy) {
            if (seen(gx, gy)) continue;
            const int mask =
                corner(gx, gy) + 2 * corner(gx + 1, gy) + 4 * corner(gx, gy + 1) + 8 * corner(gx + 1, gy + 1);
            // A hidden cell with all four corners lit sits between visible ones and stays clear.
            if (mask < 15) gfx::drawimage(fogmapimg, screenx(gx), screeny(gy), mask);
        }
    return 0;
}

int infow(int x, int y) {
    if (cfg::sv_fow[1] == 0) return 0;
    const int64_t gx = x / tilesize - gridleft(), gy = y / tilesize - gridtop();
    if (!ingrid(gx, gy)) return 1;
    return seen(static_cast<int>(gx), static_cast<int>(gy)) ? 0 : 1;
}

void resetfog() {
    clearvalues(fowgrid, fowcorners, fowactive);
}
const resetat registeredfog(resetstage::tables, resetfog);

} // namespace fw
