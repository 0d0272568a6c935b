// A small window for drawing tests, with the drawing state reset to plain
// values, and helpers that read pixels back from the off-screen target.
#pragma once

#include "platform/gfx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fw::testing {

struct Rgb {
    int r, g, b;
};

inline Rgb rgbof(uint32_t p) {
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

inline ::testing::AssertionResult near(uint32_t got, Rgb want, int tol = 2) {
    Rgb g = rgbof(got);
    if (std::abs(g.r - want.r) <= tol && std::abs(g.g - want.g) <= tol && std::abs(g.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << g.r << "," << g.g << "," << g.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}

class GfxTest : public ::testing::Test {
  protected:
    static constexpr int W = 64, H = 48;

    void SetUp() override {
        ASSERT_TRUE(gfx::opengraphics(W, H, false, "test")) << gfx::graphicserror();
        reset();
    }
    void TearDown() override { gfx::test_reset(); }

    static void reset() {
        gfx::setcolor(255, 255, 255);
        gfx::setalpha(1);
        gfx::setblend(gfx::Blend::Alpha);
        gfx::setrotation(0);
        gfx::setscale(1, 1);
        gfx::setlinewidth(1);
        gfx::setorigin(0, 0);
        gfx::setviewport(0, 0, W, H);
        gfx::setmaskcolor(0, 0, 0);
        gfx::setautomidhandle(false);
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
    }

    // The whole window as drawn so far, read in window pixels.
    static Pixmap shot() {
        float ox, oy;
        gfx::getorigin(ox, oy);
        gfx::setorigin(0, 0);
        Pixmap pm = gfx::grabpixmap(0, 0, W, H);
        gfx::setorigin(ox, oy);
        return pm;
    }
    static uint32_t at(int x, int y) { return shot().get(x, y); }
    static bool lit(const Pixmap& pm, int x, int y) { return (pm.get(x, y) & 0xFFFFFF) != 0; }
};

// An image of one frame with the given pixels, row by row.
inline gfx::ImageRef imageof(int w, int h, std::initializer_list<uint32_t> argb, int flags = 0) {
    Pixmap pm(w, h);
    size_t i = 0;
    for (uint32_t p : argb) pm.pixels[i++] = p;
    return gfx::loadimage(pm, flags);
}

} // namespace fw::testing
