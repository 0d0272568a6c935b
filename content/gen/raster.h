// A small deterministic rasteriser for the generated images: shapes filled
// by a per-point test, sampled 4x4 per pixel, with either hard edges (for
// masked sprites, whose pixels are opaque or the mask colour) or soft edges
// (for alpha and PNG images), plus noise, outlines and the BMP writer.
//
// Only integer and plain float arithmetic in a fixed order, and our own random
// generator, so every build draws the same bytes.
#pragma once

#include "platform/pixmap.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw::art {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline uint32_t argb(Rgb c, int a = 255) {
    auto cl = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return cl(a) << 24 | cl(c.r) << 16 | cl(c.g) << 8 | cl(c.b);
}
inline Rgb rgbof(uint32_t p) {
    return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
}
inline int alphaof(uint32_t p) {
    return int(p >> 24);
}
Rgb mix(Rgb a, Rgb b, float t);
Rgb scale(Rgb c, float f);
inline Rgb grey(int v) {
    return {v, v, v};
}

// The program's own random numbers (xorshift32).
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float unit() { return float(next() >> 8) / 16777216.0f; } // 0 <= u < 1
    float range(float a, float b) { return a + (b - a) * unit(); }
    int irange(int a, int b) { return a + int(next() % uint32_t(b - a + 1)); }
};

// Smooth value noise in 0..1 with a period of `period` cells.
float noise(float x, float y, uint32_t seed);
float fractal(float x, float y, uint32_t seed, int octaves);

using Inside = std::function<bool(float x, float y)>;
using Shader = std::function<Rgb(float x, float y)>;

// A picture being drawn. `mask` is the colour that stands for transparent in
// the file (for BMP) or -1 for a picture with real alpha (PNG, alpha images).
struct Canvas {
    Pixmap pm;
    uint32_t mask; // 0xRRGGBB

    Canvas(int w, int h, uint32_t maskrgb);
    int width() const { return pm.width; }
    int height() const { return pm.height; }

    // Hard-edged fill: pixels whose 4x4 samples are at least half inside get
    // the shader's colour at their centre. Never writes the mask colour.
    void fill(const Inside& inside, const Shader& shade, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);
    void fill(const Inside& inside, Rgb c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
        fill(
            inside, [c](float, float) { return c; }, x0, y0, x1, y1);
    }
    // Soft fill: blends by coverage, into colour and alpha (over).
    void blend(const Inside& inside, const Shader& shade, float opacity = 1.0f, int x0 = 0, int y0 = 0,
               int x1 = -1, int y1 = -1);
    void blend(const Inside& inside, Rgb c, float opacity = 1.0f, int x0 = 0, int y0 = 0, int x1 = -1,
               int y1 = -1) {
        blend(
            inside, [c](float, float) { return c; }, opacity, x0, y0, x1, y1);
    }
    // Lays colour `c` at opacity `a` (0..1) over one pixel.
    void blendpixel(int x, int y, Rgb c, float a);
    // Sets every pixel that the mask colour surrounds with opaque pixels
    // (4-neighbours) to `c`: a one-pixel outline.
    void outline(Rgb c);
    bool opaqueat(int x, int y) const;
    void set(int x, int y, Rgb c); // never the mask colour
    // Copies `src` into this canvas at (x, y), skipping its mask pixels.
    void paste(const Canvas& src, int x, int y);
    // Turns a picture drawn in white on black into grey levels (for alpha images).
    Rgb safe(Rgb c) const;
};

// Shapes as point tests, in pixel coordinates (pixel centres at +0.5).
Inside circle(float cx, float cy, float r);
Inside ellipse(float cx, float cy, float rx, float ry);
Inside rect(float x, float y, float w, float h);
Inside roundrect(float x, float y, float w, float h, float r);
Inside ring(float cx, float cy, float r0, float r1);
Inside polygon(std::vector<float> xy);
// A thick line from (x0, y0) to (x1, y1) with round ends.
Inside stroke(float x0, float y0, float x1, float y1, float width);
Inside unite(Inside a, Inside b);
Inside subtract(Inside a, Inside b);
// The shape turned by `degrees` clockwise about (cx, cy).
Inside rotated(Inside s, float cx, float cy, float degrees);

// Cuts frame `i` of a sheet laid out in rows of `cols` cells.
void placecell(Canvas& sheet, const Canvas& cell, int i, int cols);

// Files. BMP as 24-bit (the mask colour where the canvas is transparent), or
// as 8-bit grey; PNG through the platform with the canvas's alpha; JPEG
// through the platform at a quality 0-100, opaque.
bool savebmp(const Canvas& c, const std::string& path);
bool savebmpgrey(const Canvas& c, const std::string& path);
bool savepngfile(const Canvas& c, const std::string& path);
bool savejpegfile(const Canvas& c, const std::string& path, int quality);

} // namespace fw::art
