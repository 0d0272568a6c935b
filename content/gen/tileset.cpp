// The standard tileset: 32 tiles of 32 x 32 pixels in 8 columns and 4 rows,
// drawn from noise and simple shapes, with its information file.
//
// Tile 0 is a plain concrete floor (what a new editor map is painted with).
// No pixel is ever exactly magenta, the tileset mask colour.
#include "tileset.h"

#include "raster.h"

#include "platform/files.h"
#include "platform/pixmap.h"
#include "world/tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fw::gen {

namespace {

// A deterministic value 0..1 for a pixel of a tile.
double noise(int tile, int x, int y, int salt = 0) {
    // Unsigned arithmetic wraps on overflow by definition; the same products in signed int could
    // overflow, which is undefined.
    const uint32_t ut = static_cast<uint32_t>(tile), ux = static_cast<uint32_t>(x),
                   uy = static_cast<uint32_t>(y), us = static_cast<uint32_t>(salt);
    // Every coordinate has its own multiplier, so swapping x and y gives another value. The input
    // 0, 0, 0 with salt 0 hashes to 0 and returns 0.0.
    uint32_t h = (ut * 73856093u) ^ (ux * 19349663u) ^ (uy * 83492791u) ^ (us * 2654435761u);
    // The shifts fold high bits into the low ones, since only the low 16 bits reach the result.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFF) / 65535.0;
}

// Smooth noise: bilinear between cells of `cell` pixels, wrapping at 32 so tiles repeat seamlessly.
double smooth(int tile, int x, int y, int cell, int salt) {
    // The cell size must divide 32 for the wrap to line up, and above 32 the modulo below would
    // divide by zero. Callers here pass 8, which gives 4 cells a side.
    const int n = 32 / cell;
    const double fx = static_cast<double>(x) / cell, fy = static_cast<double>(y) / cell;
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const double tx = fx - x0, ty = fy - y0;
    // The modulo makes the last cell blend towards the first: with cell 8, x = 31 lies at 3.875,
    // between cells 3 and 4, and 4 wraps to 0.
    auto v = [&](int cx, int cy) { return noise(tile, cx % n, cy % n, salt); };
    const double a = v(x0, y0) * (1 - tx) + v(x0 + 1, y0) * tx;
    const double b = v(x0, y0 + 1) * (1 - tx) + v(x0 + 1, y0 + 1) * tx;
    return a * (1 - ty) + b * ty;
}

struct rgb {
    double r, g, b;
};

// Painters may return channels above 255, so the clamp has to come before the shifts or a large
// value would spill into the neighbouring channel. Fractions are cut off, not rounded.
uint32_t pack(rgb c) {
    auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
    uint32_t p = 0xFF000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
    if ((p & 0xFFFFFF) == 0xFF00FF) p = 0xFFFE00FE; // never the mask colour
    return p;
}

// A factor above 1 brightens. Nothing is limited here; pack clamps at the end.
rgb shade(rgb c, double f) {
    return {c.r * f, c.g * f, c.b * f};
}
// t may exceed 1 and then runs past b, as embers does on its brightest spots.
rgb mix(rgb a, rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A grainy surface of one colour.
rgb grain(int t, int x, int y, rgb base, double amount) {
    // The weights add up to 1, so n stays within 0..1 and the brightness factor within 1 - amount
    // to 1 + amount: 0.12 gives 0.88 to 1.12. The different salts keep the coarse and fine
    // patterns independent.
    const double n = smooth(t, x, y, 8, 1) * 0.6 + noise(t, x, y, 2) * 0.4;
    return shade(base, 1.0 - amount + 2 * amount * n);
}

// Darker edges, so walls and raised things read as blocks.
rgb bevel(rgb c, int x, int y, double depth) {
    // Left and top are tested first, so the corners at top right and bottom left come out light.
    if (x < 2 || y < 2) return shade(c, 1.0 + depth);
    if (x > 29 || y > 29) return shade(c, 1.0 - depth);
    return c;
}

using painter = rgb (*)(int t, int x, int y);

rgb concrete(int t, int x, int y) {
    return grain(t, x, y, {118, 118, 112}, 0.12);
}
rgb concrete2(int t, int x, int y) {
    rgb c = grain(t, x, y, {104, 106, 104}, 0.12);
    // Only the left and top edges are darkened, so tiles laid side by side share a joint one pixel
    // wide.
    return (x == 0 || y == 0) ? shade(c, 0.8) : c;
}
rgb dirt(int t, int x, int y) {
    return grain(t, x, y, {112, 84, 56}, 0.22);
}
rgb snow(int t, int x, int y) {
    return grain(t, x, y, {228, 232, 240}, 0.05);
}
rgb tiles(int t, int x, int y) {
    // Quarters of 16 pixels form a checkerboard: (16, 0) is dark, (0, 0) and (16, 16) are light.
    const bool dark = ((x / 16) + (y / 16)) % 2 == 1;
    rgb c = grain(t, x, y, dark ? rgb{150, 150, 158} : rgb{190, 190, 196}, 0.05);
    return (x % 16 == 0 || y % 16 == 0) ? shade(c, 0.7) : c;
}
rgb water(int t, int x, int y) {
    // A wave is about 16 pixels long across and 32 down, so the pattern very nearly meets itself
    // at the tile's edges.
    const double w = std::sin((x + y * 0.5) * 0.39) * 0.5 + 0.5;
    return mix(grain(t, x, y, {30, 70, 120}, 0.08), rgb{60, 110, 160}, w * 0.35);
}
rgb metal(int t, int x, int y) {
    rgb c = grain(t, x, y, {120, 128, 136}, 0.06);
    // The four light dots return early and so get neither grain nor bevel.
    if ((x == 4 || x == 27) && (y == 4 || y == 27)) return {200, 205, 210};
    return bevel(c, x, y, 0.15);
}
rgb wood(int t, int x, int y) {
    const int plank = y / 8;
    // Each plank shifts the wave by 11 pixels so that the rings do not line up between planks, and
    // the smooth noise bends it by up to 4 radians.
    const double ring = std::sin((x + plank * 11) * 0.5 + smooth(t, x, y, 8, 3) * 4) * 0.5 + 0.5;
    rgb c = mix(rgb{122, 82, 44}, rgb{150, 104, 60}, ring);
    return y % 8 == 0 ? shade(c, 0.6) : c;
}
rgb carpet(int t, int x, int y) {
    return grain(t, x, y, {92, 40, 44}, 0.08);
}
rgb sand(int t, int x, int y) {
    return grain(t, x, y, {196, 170, 118}, 0.1);
}
rgb grass(int t, int x, int y) {
    return grain(t, x, y, {64, 112, 48}, 0.25);
}
rgb grate(int t, int x, int y) {
    rgb c = grain(t, x, y, {90, 96, 100}, 0.05);
    return (x % 6 < 2 || y % 6 < 2) ? c : rgb{30, 32, 34};
}
rgb brick(int t, int x, int y) {
    const int row = y / 8;
    // Odd rows move by half a brick: their upright joints fall at x = 8 and 24, those of even rows
    // at 0 and 16.
    const int off = row % 2 ? 8 : 0;
    const bool mortar = y % 8 == 0 || (x + off) % 16 == 0;
    return bevel(mortar ? rgb{150, 146, 136} : grain(t, x, y, {150, 62, 44}, 0.15), x, y, 0.2);
}
rgb wallconcrete(int t, int x, int y) {
    return bevel(grain(t, x, y, {84, 86, 90}, 0.1), x, y, 0.25);
}
rgb wallmetal(int t, int x, int y) {
    rgb c = grain(t, x, y, {70, 78, 88}, 0.05);
    if (x % 8 == 3) c = shade(c, 1.25);
    return bevel(c, x, y, 0.3);
}
rgb glasswall(int t, int x, int y) {
    rgb c = mix(rgb{120, 170, 190}, rgb{190, 225, 235}, (x + y) % 16 < 3 ? 1.0 : 0.2);
    return bevel(grain(t, x, y, c, 0.03), x, y, 0.3);
}
rgb crate(int t, int x, int y) {
    rgb c = grain(t, x, y, {150, 112, 60}, 0.1);
    if (x < 3 || y < 3 || x > 28 || y > 28 || x == y || x == 31 - y) c = shade(c, 0.65);
    return c;
}
rgb barrel(int t, int x, int y) {
    // The centre lies between pixels 15 and 16, which keeps the circle symmetric in a tile of even
    // width.
    const double d = std::hypot(x - 15.5, y - 15.5);
    // Passing on the tile's own number gives this background another grain than tile 0 has.
    if (d > 14.5) return concrete(t, x, y);
    rgb c = grain(t, x, y, {60, 110, 70}, 0.06);
    if (d > 12.5 || std::fabs(d - 7) < 1) c = shade(c, 0.6);
    return c;
}
rgb sandbags(int t, int x, int y) {
    const int row = y / 10;
    const int off = row % 2 ? 8 : 0;
    rgb c = grain(t, x, y, {150, 134, 96}, 0.12);
    if (y % 10 == 0 || (x + off) % 16 == 0) c = shade(c, 0.6);
    return c;
}
rgb fence(int t, int x, int y) {
    // Adding 64 keeps the left operand positive, and as a multiple of 8 it does not change which
    // pixels match.
    if ((x + y) % 8 == 0 || (x - y + 64) % 8 == 0) return {150, 152, 150};
    return concrete(t, x, y);
}
rgb breakcrate(int t, int x, int y) {
    rgb c = grain(t, x, y, {170, 130, 80}, 0.12);
    if (x < 2 || y < 2 || x > 29 || y > 29 || y % 10 == 5) c = shade(c, 0.6);
    return c;
}
rgb breakglass(int t, int x, int y) {
    rgb c = {150, 200, 220};
    if ((x * 3 + y * 5) % 23 == 0 || x == 0 || y == 0) c = {230, 245, 250};
    return grain(t, x, y, c, 0.04);
}
rgb spikes(int t, int x, int y) {
    const int lx = x % 8, ly = y % 8;
    // A diamond reaching 2 pixels from the middle of its 8 x 8 cell, 16 of them to a tile.
    const bool tip = std::abs(lx - 4) + std::abs(ly - 4) < 3;
    return tip ? rgb{200, 200, 205} : grain(t, x, y, {60, 30, 30}, 0.2);
}
rgb embers(int t, int x, int y) {
    const double n = smooth(t, x, y, 8, 4);
    // Squaring keeps middling noise dark. At n = 1 the mix factor is 1.6 and red reaches 372,
    // which pack cuts to 255.
    return mix(rgb{60, 10, 0}, rgb{255, 140, 20}, n * n * 1.6);
}
rgb toxic(int t, int x, int y) {
    const double n = smooth(t, x, y, 8, 5);
    return mix(rgb{40, 90, 20}, rgb{150, 230, 40}, n);
}
rgb abyss(int t, int x, int y) {
    // Distance to the nearest edge, 0 at the rim and 15/16 in the middle, where the shade factor
    // falls to about 0.16.
    const double edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y)) / 16.0;
    return shade(grain(t, x, y, {24, 20, 30}, 0.2), 1.0 - edge * 0.9);
}
rgb roadline(int t, int x, int y) {
    rgb c = grain(t, x, y, {70, 70, 72}, 0.08);
    // Dashes of 10 pixels with gaps of 6 repeat every 16, so the line runs on evenly through tiles
    // stacked vertically.
    return (x >= 14 && x <= 17 && y % 16 < 10) ? rgb{210, 190, 60} : c;
}
rgb hazard(int t, int x, int y) {
    const bool stripe = ((x + y) / 6) % 2 == 0;
    return grain(t, x, y, stripe ? rgb{220, 180, 30} : rgb{40, 40, 40}, 0.06);
}
rgb drain(int t, int x, int y) {
    rgb c = tiles(t, x, y);
    // Dark slots at x = 12, 15, 18 and 21.
    if (x >= 10 && x <= 21 && y >= 10 && y <= 21 && (x % 3 == 0)) return {40, 40, 44};
    return c;
}
rgb darkwood(int t, int x, int y) {
    return shade(wood(t, x, y), 0.7);
}
rgb ice(int t, int x, int y) {
    return grain(t, x, y, {170, 210, 235}, 0.05);
}
rgb redwall(int t, int x, int y) {
    return bevel(grain(t, x, y, {120, 40, 36}, 0.1), x, y, 0.25);
}

// Picture and mode share a row, so reordering the table moves both together. The row index is the
// frame number, and it also seeds the noise, so a moved tile changes its grain.
struct tiledef {
    painter paint;
    int mode;
};

// In frame order.
const tiledef tiledefs[32] = {
    {concrete, mode_floor_step},
    {concrete2, mode_floor_step},
    {dirt, mode_floor_dirt},
    {snow, mode_floor_snow},
    {tiles, mode_floor_tile},
    {water, mode_floor_water},
    {metal, mode_floor_metal},
    {wood, mode_floor_wood},
    {carpet, mode_floor_soundless},
    {sand, mode_floor_dirt},
    {grass, mode_floor_dirt},
    {grate, mode_floor_metal},
    {brick, mode_wall},
    {wallconcrete, mode_wall},
    {wallmetal, mode_wall},
    {glasswall, mode_wall_noshadow},
    {crate, mode_obstacle},
    {barrel, mode_obstacle},
    {sandbags, mode_obstacle},
    {fence, mode_obstacle_noshadow},
    {breakcrate, mode_obstacle},
    {breakglass, mode_wall_noshadow},
    {spikes, mode_deadly_normal},
    {embers, mode_deadly_explosion},
    {toxic, mode_deadly_toxic},
    {abyss, mode_deadly_abyss},
    {roadline, mode_floor_step},
    {hazard, mode_floor_metal},
    {drain, mode_floor_tile},
    {darkwood, mode_floor_wood},
    {ice, mode_floor_snow},
    {redwall, mode_wall},
};

} // namespace

// Stops at the first failure and returns false; files written before that stay in place.
bool gentileset(const std::string& rundir) {
    Pixmap pm(8 * 32, 4 * 32);
    for (int t = 0; t < 32; ++t) {
        // Frame 9 is column 1, row 1, so its top left pixel is (32, 32).
        const int ox = (t % 8) * 32, oy = (t / 8) * 32;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) pm.set(ox + x, oy + y, pack(tiledefs[t].paint(t, x, y)));
    }
    const std::string folder = rundir + "/gfx/tiles";
    if (!files::createfolder(folder, true)) return false;
    if (!savepng(pm, folder + "/" + std::string(standardtileset), 9)) return false;
    // The editor's new maps use the same tiles as a masked BMP.
    art::Canvas bmp(pm.width, pm.height, 0xFF00FF);
    // Replaces the canvas's pixels as a whole; the canvas was made with the same width and height.
    bmp.pm = pm;
    if (!art::savebmp(bmp, folder + "/" + std::string(editortileset))) return false;
    // After the header line comes one raw byte per tile in frame order, not digits, with no line
    // end after them.
    std::string inf(tileinfoheader2);
    inf += "\r\n";
    for (const auto& d : tiledefs) inf += static_cast<char>(d.mode);
    return files::writefile(folder + "/standard.inf", inf) && files::writefile(folder + "/fwndnorm.inf", inf);
}

// Reads the same table that the information file is written from, so both agree; a frame outside
// 0..31 gives -1.
int standardtilemode(int frame) {
    return frame >= 0 && frame < 32 ? tiledefs[frame].mode : -1;
}

} // namespace fw::gen
