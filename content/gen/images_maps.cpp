// The pictures that the shipped maps' entities name by file: sprites (drawn
// turned and scaled, with real alpha) and floor images (masked magenta,
// drawn as they are). The maps name them in their layouts; a content test
// checks that every file a map names is drawn here and loads. Beside them
// the picture a new sprite entity shows until the mapper chooses one, and
// the backgrounds a map may show behind its tiles.
#include "images_internal.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace fw::art {

namespace {

// A ceiling fan seen from below: four blades round a hub, on transparency.
Canvas fan() {
    Canvas c(64, 64, maskblack);
    const Rgb blade{150, 146, 138};
    for (int k = 0; k < 4; ++k) {
        const float a = float(k) * 90.0f;
        c.blend(rotated(roundrect(28, 4, 8, 26, 3), 32, 32, a + 8),
                [&](float x, float y) { return scale(blade, 0.8f + 0.006f * (x + y)); });
    }
    c.blend(circle(32, 32, 7), grey(70));
    c.blend(circle(32, 32, 3), grey(150));
    return c;
}

// Yellow and black warning stripes painted on the floor, two tiles wide.
Canvas hazardstripes() {
    Canvas c(64, 32, maskmagenta);
    c.fill(rect(0, 2, 64, 28), Rgb{30, 28, 24});
    for (int k = -1; k < 6; ++k) {
        const float x = float(k) * 12.0f;
        c.fill(polygon({x, 30, x + 6, 30, x + 18, 2, x + 12, 2}), Rgb{214, 180, 40});
    }
    return c;
}

// A grate over a drain: dark slots in a metal frame, one tile.
Canvas drain() {
    Canvas c(32, 32, maskmagenta);
    c.fill(roundrect(3, 3, 26, 26, 3), grey(96));
    for (int k = 0; k < 5; ++k) c.fill(rect(7, 7.5f + float(k) * 4, 18, 2), grey(24));
    c.outline(outlinecolour);
    return c;
}

// The picture a new sprite entity shows: the game's badge, masked magenta.
Canvas emblem() {
    Canvas c(32, 32, maskmagenta);
    c.fill(circle(16, 16, 15.5f), Rgb{236, 150, 40});
    c.fill(circle(16, 16, 12.5f), Rgb{40, 44, 52});
    const float w = float(textwidth("FW", 13, true));
    drawtext(c, "FW", 16.0f - w / 2, 8, 13, true, Rgb{240, 236, 226}, true);
    return c;
}

// ---- Backgrounds ---------------------------------------------------------------
// A background is drawn repeated behind the map, so each picture is one tile
// of a pattern whose right edge meets its left and whose bottom meets its top.

constexpr int backgroundside = 256;

// Smooth noise over the picture in 0..1 that repeats at its edges: value
// noise on grids of `cells` cells doubling with each octave, the grid
// indices wrapping, as one value per pixel (rows top to bottom).
std::vector<float> wrappingnoise(uint32_t seed, int cells, int octaves) {
    const int side = backgroundside;
    std::vector<float> out(size_t(side) * side, 0.0f);
    float amp = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o, cells *= 2, amp *= 0.5f) {
        Rng rng(seed + uint32_t(o) * 7919u);
        std::vector<float> grid(size_t(cells) * size_t(cells));
        for (float& v : grid) v = rng.unit();
        auto at = [&](int x, int y) { return grid[size_t(y % cells) * size_t(cells) + size_t(x % cells)]; };
        const float step = float(cells) / float(side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const float gx = float(x) * step, gy = float(y) * step;
                const int ix = int(gx), iy = int(gy);
                float fx = gx - float(ix), fy = gy - float(iy);
                fx = fx * fx * (3 - 2 * fx);
                fy = fy * fy * (3 - 2 * fy);
                const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
                const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
                out[size_t(y) * side + size_t(x)] += (top + (bottom - top) * fy) * amp;
            }
        total += amp;
    }
    for (float& v : out) v /= total;
    return out;
}

float smoothstep(float a, float b, float v) {
    const float t = std::fmin(1.0f, std::fmax(0.0f, (v - a) / (b - a)));
    return t * t * (3 - 2 * t);
}

// Night sky: a faint violet haze on dark blue and scattered stars, the
// brighter ones with a glow on their four neighbours.
Canvas stars() {
    const int side = backgroundside;
    Canvas c(side, side, maskmagenta);
    const std::vector<float> haze = wrappingnoise(401, 4, 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float h = haze[size_t(y) * side + size_t(x)];
            c.set(x, y, mix(Rgb{8, 10, 26}, Rgb{54, 34, 82}, smoothstep(0.45f, 0.85f, h) * 0.7f));
        }
    Rng rng(402);
    for (int i = 0; i < 220; ++i) {
        const int x = rng.irange(0, side - 1), y = rng.irange(0, side - 1);
        const int v = rng.irange(110, 255);
        const Rgb star{v, v, std::min(255, v + 20)};
        c.set(x, y, star);
        if (v < 225) continue;
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
            c.blendpixel((x + dx + side) % side, (y + dy + side) % side, star, 0.45f);
    }
    return c;
}

// Clouds seen from above over blue: white where the noise is dense, with a
// soft edge.
Canvas clouds() {
    const int side = backgroundside;
    Canvas c(side, side, maskmagenta);
    const std::vector<float> density = wrappingnoise(511, 5, 5);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float d = density[size_t(y) * side + size_t(x)];
            const Rgb sky = mix(Rgb{58, 112, 186}, Rgb{80, 140, 210}, d);
            c.set(x, y, mix(sky, Rgb{242, 245, 250}, smoothstep(0.46f, 0.66f, d)));
        }
    return c;
}

// Deep water with bright ripples where the noise crosses its middle.
Canvas water() {
    const int side = backgroundside;
    Canvas c(side, side, maskmagenta);
    const std::vector<float> waves = wrappingnoise(613, 8, 3);
    const std::vector<float> depth = wrappingnoise(614, 4, 2);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const size_t i = size_t(y) * side + size_t(x);
            const float ripple = std::pow(1.0f - std::fabs(waves[i] - 0.5f) * 2, 10.0f);
            const Rgb deep = mix(Rgb{14, 46, 88}, Rgb{22, 70, 118}, depth[i]);
            c.set(x, y, mix(deep, Rgb{120, 180, 220}, ripple * 0.6f));
        }
    return c;
}

} // namespace

bool drawmapimages(const std::string& rundir, std::string& error) {
    struct Out {
        const char* path;
        Canvas (*draw)();
        bool png;
    };
    const Out outs[] = {
        {"gfx/env/fan.png", fan, true},
        {"gfx/env/hazard.bmp", hazardstripes, false},
        {"gfx/env/drain.bmp", drain, false},
        {"gfx/fwnd.bmp", emblem, false},
    };
    for (const Out& o : outs) {
        const std::string path = rundir + "/" + o.path;
        const Canvas c = o.draw();
        if (!(o.png ? savepngfile(c, path) : savebmp(c, path))) {
            error = "cannot write " + path;
            return false;
        }
    }
    // Photographic pictures, so JPEG, the kind a background named without
    // an extension is looked for as.
    const struct {
        const char* path;
        Canvas (*draw)();
    } backgrounds[] = {
        {"gfx/backgrounds/stars.jpg", stars},
        {"gfx/backgrounds/clouds.jpg", clouds},
        {"gfx/backgrounds/water.jpg", water},
    };
    for (const auto& b : backgrounds) {
        const std::string path = rundir + "/" + b.path;
        if (!savejpegfile(b.draw(), path, 90)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

} // namespace fw::art
