// The rasteriser and the BMP writer of the content generator.
#include "raster.h"

#include "platform/files.h"

#include <algorithm>
#include <cmath>

namespace fw::art {

// `t` is not clamped: 0 gives `a`, 1 gives `b`, and values outside that range extrapolate.
// Rounding to nearest turns 10 to 20 at 0.25, which is 12.5, into 13.
Rgb mix(Rgb a, Rgb b, float t) {
    return {int(std::lround(a.r + (b.r - a.r) * t)), int(std::lround(a.g + (b.g - a.g) * t)),
            int(std::lround(a.b + (b.b - a.b) * t))};
}

// A factor above 1 saturates instead of wrapping: 200 at 1.5 would be 300 and becomes 255.
Rgb scale(Rgb c, float f) {
    auto s = [f](int v) { return std::clamp(int(std::lround(v * f)), 0, 255); };
    return {s(c.r), s(c.g), s(c.b)};
}

namespace {

// The casts to unsigned make negative cells wrap in a defined way, so the pattern carries on left
// of and above the origin.
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = seed ^ (uint32_t(x) * 0x27D4EB2Du) ^ (uint32_t(y) * 0x165667B1u);
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    h *= 0xC2B2AE3Du;
    h ^= h >> 16;
    return h;
}

float lattice(int x, int y, uint32_t seed) {
    // The top 24 bits fit a float exactly, so the result covers 0 to 1 with both ends reachable.
    return float(hash(x, y, seed) >> 8) / 16777215.0f;
}

float smooth(float t) {
    // The slope is 0 at t = 0 and t = 1, which lets neighbouring noise cells meet without a
    // visible crease. For example, 0.25 becomes 0.15625.
    return t * t * (3 - 2 * t);
}

// Calls each(x, y, hits) for every pixel of the box x0..x1, y0..y1 (x1, y1
// below 0: to the edge) clipped to the pixmap, `hits` being how many of the
// pixel's 4x4 samples are inside the shape.
template <class Each>
void sweep(const Pixmap& pm, const Inside& inside, int x0, int y0, int x1, int y1, Each each) {
    if (x1 < 0) x1 = pm.width;
    if (y1 < 0) y1 = pm.height;
    for (int y = std::max(0, y0); y < std::min(pm.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(pm.width, x1); ++x) {
            int hits = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis, symmetric
            // about its centre, so `hits` runs from 0 to 16.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4)) ++hits;
            // Pixels with no hits are reported too, so each callback must test `hits` itself.
            each(x, y, hits);
        }
}

} // namespace

float noise(float x, float y, uint32_t seed) {
    // Floor, not a plain cast, keeps the fraction positive left of zero: -0.3 lies in cell -1 with
    // fraction 0.7.
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const float fx = smooth(x - float(xi)), fy = smooth(y - float(yi));
    const float a = lattice(xi, yi, seed), b = lattice(xi + 1, yi, seed);
    const float c = lattice(xi, yi + 1, seed), d = lattice(xi + 1, yi + 1, seed);
    // Interpolates along the top edge, then moves towards the bottom edge by `fy`. Adjacent cells
    // share their corner values, so the noise is continuous.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float fractal(float x, float y, uint32_t seed, int octaves) {
    // Needs at least one octave, because `total` is the divisor at the end.
    float sum = 0, amp = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave has its own seed. With a shared one the layers would line up at the origin,
        // where doubling the coordinates changes nothing.
        sum += noise(x, y, seed + uint32_t(i) * 101u) * amp;
        total += amp;
        x *= 2;
        y *= 2;
        amp *= 0.5f;
    }
    // Dividing by the summed weights keeps the result in 0..1 whatever the octave count; three
    // octaves weigh 0.5 + 0.25 + 0.125 = 0.875.
    return sum / total;
}

Canvas::Canvas(int w, int h, uint32_t maskrgb) : pm(w, h, 0), mask(maskrgb) {
    // Untouched pixels carry the mask's RGB under zero alpha; the AND strips any high bits of the
    // mask.
    for (uint32_t& p : pm.pixels) p = maskrgb & 0xFFFFFF; // alpha 0
}

// Other colours pass unchanged. A magenta mask (255, 0, 255) turns that same colour into (255, 1,
// 255).
Rgb Canvas::safe(Rgb c) const {
    if (argb(c) == (0xFF000000u | mask)) {
        // Nudge the colour by one step so that it stays visible (greys stay grey).
        if (mask == 0)
            c = {1, 1, 1};
        else if (c.g < 255)
            ++c.g;
        else
            --c.g;
    }
    return c;
}

bool Canvas::opaqueat(int x, int y) const {
    // Points off the canvas count as not opaque, so outline can ask about neighbours beyond the
    // border.
    return pm.inside(x, y) && alphaof(pm.get(x, y)) >= 128;
}

void Canvas::set(int x, int y, Rgb c) {
    // fill and outline write through here and so get the safe() check; paste and blendpixel write
    // to `pm` directly.
    pm.set(x, y, argb(safe(c)));
}

void Canvas::fill(const Inside& inside, const Shader& shade, int x0, int y0, int x1, int y1) {
    sweep(pm, inside, x0, y0, x1, y1, [&](int x, int y, int hits) {
        // 8 of 16 samples is the half-covered limit. The shader runs once, at the pixel centre, so
        // its colour is not averaged over the samples.
        if (hits >= 8) set(x, y, shade(float(x) + 0.5f, float(y) + 0.5f));
    });
}

void Canvas::blendpixel(int x, int y, Rgb src, float a) {
    // Leaving early on zero opacity also guarantees that `oa` is above 0 for the division below.
    if (!pm.inside(x, y) || a <= 0) return;
    a = std::min(a, 1.0f);
    const uint32_t dst = pm.get(x, y);
    const float da = float(alphaof(dst)) / 255.0f;
    const float oa = a + da * (1 - a);
    const Rgb d = rgbof(dst);
    // Colours are stored without alpha multiplied in, hence the division by `oa`. Over an empty
    // pixel (`da` = 0) a source at 0.5 gives s * 0.5 / 0.5 = s, so the mask colour underneath does
    // not bleed in.
    auto ch = [&](int s, int dd) { return int(std::lround((float(s) * a + float(dd) * da * (1 - a)) / oa)); };
    pm.set(x, y, argb({ch(src.r, d.r), ch(src.g, d.g), ch(src.b, d.b)}, int(std::lround(oa * 255))));
}

void Canvas::blend(const Inside& inside, const Shader& shade, float opacity, int x0, int y0, int x1, int y1) {
    sweep(pm, inside, x0, y0, x1, y1, [&](int x, int y, int hits) {
        // Coverage scales the opacity: 4 hits at opacity 0.5 blend at 0.125.
        if (hits > 0)
            blendpixel(x, y, shade(float(x) + 0.5f, float(y) + 0.5f), opacity * float(hits) / 16.0f);
    });
}

void Canvas::outline(Rgb c) {
    // Edge pixels are collected first and painted afterwards. Painting during the scan would make
    // new pixels count as opaque neighbours, and the outline would spread right and down.
    std::vector<std::pair<int, int>> edge;
    for (int y = 0; y < pm.height; ++y)
        for (int x = 0; x < pm.width; ++x)
            if (!opaqueat(x, y) &&
                (opaqueat(x - 1, y) || opaqueat(x + 1, y) || opaqueat(x, y - 1) || opaqueat(x, y + 1)))
                edge.emplace_back(x, y);
    for (auto [x, y] : edge) set(x, y, c);
}

void Canvas::paste(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.height(); ++j)
        for (int i = 0; i < src.width(); ++i) {
            const uint32_t p = src.pm.get(i, j);
            if (alphaof(p) == 0) continue;
            // Partly transparent pixels replace the destination, colour and alpha together;
            // nothing is blended.
            pm.set(x + i, y + j, p);
        }
}

Inside circle(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Inside ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) {
        // Scaling by the radii reduces the test to a unit circle, so both radii must be non-zero.
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
    };
}

Inside rect(float x0, float y0, float w, float h) {
    // The right and bottom edges are excluded, so rectangles that touch never both claim a sample.
    return [=](float x, float y) { return x >= x0 && x < x0 + w && y >= y0 && y < y0 + h; };
}

Inside roundrect(float x0, float y0, float w, float h, float r) {
    return [=](float x, float y) {
        if (x < x0 || x >= x0 + w || y < y0 || y >= y0 + h) return false;
        // Finds the nearest point of the rectangle shrunk by `r`; only samples near a corner can
        // then be farther than `r` away. `r` may not exceed half of either side, or the clamp
        // bounds would cross.
        const float cx = std::clamp(x, x0 + r, x0 + w - r), cy = std::clamp(y, y0 + r, y0 + h - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
}

Inside ring(float cx, float cy, float r0, float r1) {
    return [=](float x, float y) {
        const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d >= r0 * r0 && d <= r1 * r1;
    };
}

Inside polygon(std::vector<float> xy) {
    // Even-odd test on a flat list of x, y pairs: each edge crossed to the right of the point
    // flips the answer, so overlapping parts become holes. The last point joins back to the first.
    return [p = std::move(xy)](float x, float y) {
        bool in = false;
        const size_t n = p.size() / 2;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
            // The first comparison skips horizontal edges, which keeps the divisor non-zero, and
            // counts a vertex shared by two edges consistently.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
}

Inside stroke(float x0, float y0, float x1, float y1, float width) {
    return [=](float x, float y) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float len2 = dx * dx + dy * dy;
        // `t` is the nearest position along the line. Clamping it to the end points makes the
        // round ends, and a zero-length line becomes a dot of diameter `width`.
        float t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        const float px = x0 + t * dx - x, py = y0 + t * dy - y;
        return px * px + py * py <= width * width / 4;
    };
}

Inside unite(Inside a, Inside b) {
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}

Inside subtract(Inside a, Inside b) {
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}

Inside rotated(Inside s, float cx, float cy, float degrees) {
    // The sample point is turned back by the opposite angle and tested against the unturned shape.
    // Since y points down, a positive angle looks clockwise.
    const float r = -degrees * 3.14159265f / 180.0f;
    const float c = std::cos(r), sn = std::sin(r);
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return s(cx + dx * c - dy * sn, cy + dx * sn + dy * c);
    };
}

void placecell(Canvas& sheet, const Canvas& cell, int i, int cols) {
    // Cells run left to right, then down: frame 5 with 4 columns lands in column 1, row 1.
    const int x = (i % cols) * cell.width(), y = (i / cols) * cell.height();
    // Transparent pixels are copied as well, unlike in paste, so a cell fully replaces what was
    // there.
    for (int j = 0; j < cell.height(); ++j)
        for (int k = 0; k < cell.width(); ++k) sheet.pm.set(x + k, y + j, cell.pm.get(k, j));
}

namespace {

void put16(std::string& s, uint32_t v) {
    s += char(v & 255);
    s += char(v >> 8 & 255);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

std::string bmpheader(int w, int h, int bits, uint32_t datasize, int palette) {
    std::string s = "BM";
    // Pixel data follows the two headers and the palette: byte 54 for 24-bit files, 1078 with 256
    // palette entries.
    const uint32_t offset = 14 + 40 + uint32_t(palette) * 4;
    put32(s, offset + datasize);
    put32(s, 0);
    put32(s, offset);
    put32(s, 40);
    put32(s, uint32_t(w));
    put32(s, uint32_t(h)); // bottom-up
    put16(s, 1);
    put16(s, uint32_t(bits));
    put32(s, 0); // no compression
    put32(s, datasize);
    put32(s, 2835); // 72 dpi
    put32(s, 2835);
    put32(s, uint32_t(palette));
    put32(s, 0);
    return s;
}

bool makefolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A bare file name needs no folder and counts as success.
    return slash == std::string::npos || files::createfolder(path.substr(0, slash), true);
}

} // namespace

// The colour a pixel has in a file without alpha: opaque pixels as they are
// (never the mask colour), transparent ones the mask colour, partly
// transparent ones laid over black.
static Rgb filecolour(const Canvas& c, uint32_t p) {
    const int a = alphaof(p);
    if (a == 0) return rgbof(c.mask);
    // blendpixel can land exactly on the mask colour, so opaque pixels are checked again here.
    if (a == 255) return c.safe(rgbof(p));
    return scale(rgbof(p), float(a) / 255.0f);
}

bool savebmp(const Canvas& c, const std::string& path) {
    const int w = c.width(), h = c.height();
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and fill 16.
    const int row = (w * 3 + 3) / 4 * 4;
    std::string s = bmpheader(w, h, 24, uint32_t(row * h), 0);
    // The positive height in the header promises the bottom row first.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Rgb p = filecolour(c, c.pm.get(x, y));
            s += char(p.b);
            s += char(p.g);
            s += char(p.r);
        }
        s.append(size_t(row - w * 3), '\0');
    }
    return makefolder(path) && files::writefile(path, s);
}

bool savebmpgrey(const Canvas& c, const std::string& path) {
    const int w = c.width(), h = c.height();
    const int row = (w + 3) / 4 * 4;
    std::string s = bmpheader(w, h, 8, uint32_t(row * h), 256);
    // Entry i is the grey of level i, so the pixel bytes written below are grey levels directly.
    for (int i = 0; i < 256; ++i) {
        s += char(i);
        s += char(i);
        s += char(i);
        s += '\0';
    }
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Rgb p = filecolour(c, c.pm.get(x, y));
            s += char((p.r + p.g + p.b) / 3);
        }
        s.append(size_t(row - w), '\0');
    }
    return makefolder(path) && files::writefile(path, s);
}

bool savepngfile(const Canvas& c, const std::string& path) {
    return makefolder(path) && savepng(c.pm, path, 9);
}

bool savejpegfile(const Canvas& c, const std::string& path, int quality) {
    return makefolder(path) && savejpeg(c.pm, path, quality);
}

} // namespace fw::art
