// Drawing read back from the off-screen target: blend modes, turning and
// mirroring, origin and viewport, shapes, and the frame after flip.
#include "platform/gfx_fixture.h"

#include <cmath>
#include <limits>
#include <vector>

namespace fw {

using testing::GfxTest;
using testing::imageof;
using testing::near;
using testing::Rgb;

namespace {

// What a blend mode should make of source s at alpha a over background d.
Rgb expected(gfx::Blend mode, Rgb s, float a, Rgb d) {
    // Works on one channel at a time, source value first and background second, so each mode's
    // formula is written once and applied to red, green and blue alike.
    auto each = [&](int sc, int dc) -> int {
        switch (mode) {
        case gfx::Blend::Solid:
            return sc;
        case gfx::Blend::Mask:
            // The threshold is inclusive: an alpha of exactly 0.5 shows the source whole, anything
            // below leaves the background. There is no mixing.
            return a >= 0.5f ? sc : dc;
        case gfx::Blend::Alpha:
            // For example, 200 over 100 at alpha 0.5 gives 100 + 50 = 150.
            return int(std::lround(sc * a + dc * (1 - a)));
        case gfx::Blend::Light:
            // Adding can only overshoot upwards, so only the top is clamped: 200 at full alpha
            // over 100 would be 300 and becomes 255.
            return std::min(255, int(std::lround(dc + sc * a)));
        case gfx::Blend::Shade:
            // Alpha fades between the untouched background and the background multiplied by the
            // source. With source 128 over 100 at full alpha that is 100 * 128 / 255, rounded to
            // 50; black at alpha 0.5 halves the background.
            return int(std::lround(dc * (1 - a) + dc * sc / 255.0 * a));
        }
        // Each mode listed above returns from the switch, so this is reached only by a value that
        // has no case.
        return 0;
    };
    return {each(s.r, d.r), each(s.g, d.g), each(s.b, d.b)};
}

} // namespace

TEST_F(GfxTest, BlendModesOverAKnownBackground) {
    const Rgb bg{100, 150, 200};
    struct Case {
        gfx::Blend mode;
        Rgb color;
        float alpha;
    };
    // The pairs aim at the edges of the formulas: Solid with an alpha it must ignore, Mask on
    // either side of one half, Light once with a channel that saturates (200 + 100) and once with
    // none (130, 170, 210).
    const Case cases[] = {
        {gfx::Blend::Solid, {200, 100, 50}, 0.3f}, {gfx::Blend::Mask, {200, 100, 50}, 0.6f},
        {gfx::Blend::Mask, {200, 100, 50}, 0.4f},  {gfx::Blend::Alpha, {200, 100, 50}, 1.0f},
        {gfx::Blend::Alpha, {200, 100, 50}, 0.5f}, {gfx::Blend::Alpha, {0, 255, 0}, 0.25f},
        {gfx::Blend::Light, {200, 100, 50}, 1.0f}, {gfx::Blend::Light, {60, 40, 20}, 0.5f},
        {gfx::Blend::Shade, {128, 255, 0}, 1.0f},  {gfx::Blend::Shade, {0, 0, 0}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "blend " << int(c.mode) << " alpha " << c.alpha);
        gfx::setclscolor(bg.r, bg.g, bg.b);
        // The previous case's blend and alpha are still set here. The "outside" check at the end
        // of the loop would therefore catch a clear that mixed with the old picture instead of
        // replacing it.
        gfx::cls();
        gfx::setblend(c.mode);
        gfx::setalpha(c.alpha);
        // A plain rectangle, and a picture whose right pixel is transparent,
        // tinted by the colour: a transparent pixel leaves the background in
        // every mode that blends.
        gfx::setcolor(c.color.r, c.color.g, c.color.b);
        // Covers pixels 2 to 5 both ways. That puts (3, 3) inside and leaves (7, 3) as bare
        // background between the rectangle and the picture at x = 10.
        gfx::drawrect(2, 2, 4, 4);
        // Pixels are written as alpha, red, green, blue. The left one is opaque white, so tinting
        // it yields the drawing colour itself and the picture must match the rectangle.
        gfx::ImageRef img = imageof(2, 1, {0xFFFFFFFF, 0x00000000});
        gfx::drawimage(img, 10, 2);
        Pixmap pm = shot();
        Rgb want = expected(c.mode, c.color, c.alpha, bg);
        EXPECT_TRUE(near(pm.get(3, 3), want)) << "rectangle";
        EXPECT_TRUE(near(pm.get(10, 2), want)) << "picture";
        // Solid copies the transparent pixel as it stands, and its colour channels are zero, so
        // black replaces the background.
        Rgb clear = c.mode == gfx::Blend::Solid ? Rgb{0, 0, 0} : bg;
        EXPECT_TRUE(near(pm.get(11, 2), clear)) << "transparent pixel";
        EXPECT_TRUE(near(pm.get(7, 3), bg)) << "outside";
    }
}

// The tint multiplies channel by channel, scaled by 255: 200 * 128 / 255 is about 100, 100 * 255 /
// 255 stays 100, and 50 * 0 is 0.
TEST_F(GfxTest, PictureColourIsTintedByTheColour) {
    gfx::ImageRef img = imageof(1, 1, {0xFFC86432}); // (200, 100, 50)
    gfx::setcolor(128, 255, 0);
    gfx::drawimage(img, 5, 5);
    EXPECT_TRUE(near(at(5, 5), {100, 100, 0}));
}

TEST_F(GfxTest, TurnsClockwiseFromUpAndMirrors) {
    // 3 x 3 picture: blue top-left, red top-middle (the "up" marker), green
    // centre; handle at the centre, drawn so the centre lands on pixel (20, 20).
    const uint32_t B = 0xFF0000FF, R = 0xFFFF0000, G = 0xFF00FF00, _ = 0;
    gfx::ImageRef img = imageof(3, 3, {B, R, _, _, G, _, _, _, _});
    img->midhandle();
    // Two markers are needed because red alone cannot show a left-right mirror: it lies on the
    // mirror axis and stays at (20, 19), while blue moves from (19, 19) to (21, 19).
    struct Case {
        float rot, sx, sy;
        int redx, redy, bluex, bluey;
    };
    // With y pointing down, a clockwise quarter turn takes an offset (x, y) from the centre to
    // (-y, x): red goes from (0, -1) to (1, 0), which is pixel (21, 20). The last case fixes the
    // order, mirror first and then turn; the other way round red would end at (19, 20).
    const Case cases[] = {
        {0, 1, 1, 20, 19, 19, 19},   {90, 1, 1, 21, 20, 21, 19},  {180, 1, 1, 20, 21, 21, 21},
        {270, 1, 1, 19, 20, 19, 21}, {-90, 1, 1, 19, 20, 19, 21}, {0, -1, 1, 20, 19, 21, 19},
        {0, 1, -1, 20, 21, 19, 21},  {90, -1, 1, 21, 20, 21, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rotation " << c.rot << " scale " << c.sx << "," << c.sy);
        gfx::cls();
        gfx::setrotation(c.rot);
        gfx::setscale(c.sx, c.sy);
        // 20.5 is the middle of pixel 20. Turning about a pixel's middle by quarter turns maps
        // whole pixels onto whole pixels, so each marker fills exactly one.
        gfx::drawimage(img, 20.5f, 20.5f);
        Pixmap pm = shot();
        EXPECT_TRUE(near(pm.get(20, 20), {0, 255, 0}));
        EXPECT_TRUE(near(pm.get(c.redx, c.redy), {255, 0, 0}));
        EXPECT_TRUE(near(pm.get(c.bluex, c.bluey), {0, 0, 255}));
    }
}

TEST_F(GfxTest, QuarterTurnAboutTheTopLeftCorner) {
    // A 4 x 1 bar turned 90 degrees about its top-left corner hangs down
    // to the left of the drawing position.
    gfx::ImageRef img = imageof(4, 1, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF0000});
    // The handle stays at (0, 0) because the fixture switches the automatic mid handle off. The
    // bar's box, 0 to 4 across and 0 to 1 down, turns into -1 to 0 across and 0 to 4 down: column
    // 9, rows 10 to 13.
    gfx::setrotation(90);
    gfx::drawimage(img, 10, 10);
    Pixmap pm = shot();
    for (int y = 10; y < 13; ++y) EXPECT_TRUE(near(pm.get(9, y), {255, 255, 255})) << y;
    // The red right end of the bar must come out at the bottom, which tells a clockwise turn from
    // a bar that is merely flipped into the column.
    EXPECT_TRUE(near(pm.get(9, 13), {255, 0, 0}));
    EXPECT_FALSE(lit(pm, 10, 10));
    EXPECT_FALSE(lit(pm, 9, 9));
}

TEST_F(GfxTest, OriginMovesDrawingAndViewportClipsInWindowPixels) {
    struct Case {
        float ox, oy;
        int vx, vy, vw, vh;
        float rx, ry, rw, rh;
        std::vector<std::pair<int, int>> in, out;
    };
    // In the second case the origin shifts the rectangle to start at (-10, -15), still covering
    // the window, so only the viewport decides what is lit: columns 12 to 17, rows 8 to 11. Had
    // the origin moved the viewport too, it would start at (22, 13) and (12, 8) would stay dark.
    const Case cases[] = {
        // The origin moves the rectangle.
        {10, 5, 0, 0, W, H, 0, 0, 2, 2, {{10, 5}, {11, 6}}, {{9, 5}, {12, 5}, {10, 4}, {10, 7}}},
        // The viewport is not moved by the origin and clips a large rectangle.
        {10,
         5,
         12,
         8,
         6,
         4,
         -20,
         -20,
         200,
         200,
         {{12, 8}, {17, 11}},
         {{11, 8}, {18, 8}, {12, 7}, {12, 12}, {10, 5}}},
        // A viewport outside the window clips everything.
        {0, 0, -5, -5, 1, 1, 0, 0, W, H, {}, {{0, 0}, {30, 30}}},
        // An empty viewport too.
        {0, 0, 10, 10, 0, 5, 0, 0, W, H, {}, {{10, 10}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "viewport " << c.vx << "," << c.vy << "," << c.vw << "," << c.vh);
        // A plain cls would not do here, since it fills only the viewport the previous case left
        // behind. reset() widens the viewport to the window before it clears.
        reset();
        gfx::setorigin(c.ox, c.oy);
        gfx::setviewport(c.vx, c.vy, c.vw, c.vh);
        gfx::drawrect(c.rx, c.ry, c.rw, c.rh);
        // shot() sets the origin to zero while it reads and then restores it, so the coordinates
        // in both lists are window pixels whatever origin the case uses.
        Pixmap pm = shot();
        for (auto [x, y] : c.in) EXPECT_TRUE(lit(pm, x, y)) << x << "," << y;
        for (auto [x, y] : c.out) EXPECT_FALSE(lit(pm, x, y)) << x << "," << y;
    }
}

TEST_F(GfxTest, ClsFillsOnlyTheViewport) {
    gfx::setclscolor(255, 0, 0);
    gfx::setviewport(4, 4, 8, 8);
    // The viewport spans pixels 4 to 11 both ways. Everything around it keeps the black from the
    // fixture's own clear, which the last two checks rely on.
    gfx::cls();
    Pixmap pm = shot();
    EXPECT_TRUE(near(pm.get(4, 4), {255, 0, 0}));
    EXPECT_TRUE(near(pm.get(11, 11), {255, 0, 0}));
    EXPECT_TRUE(near(pm.get(3, 4), {0, 0, 0}));
    EXPECT_TRUE(near(pm.get(12, 11), {0, 0, 0}));
}

TEST_F(GfxTest, FilledAndOutlineOvals) {
    gfx::drawoval(10, 10, 20, 20); // centre (20, 20), radius 10
    gfx::setlinewidth(2);
    gfx::drawovaloutline(34, 10, 20, 20); // centre (44, 20), ring from radius 8 to 10
    Pixmap pm = shot();
    // The points follow from whether a pixel's middle lies within the radius: (29, 20) has its
    // middle about 9.5 from the centre and is lit, (30, 20) about 10.5 and is not.
    for (auto [x, y] : {std::pair{20, 20}, {10, 20}, {29, 20}, {20, 10}, {20, 29}, {14, 14}})
        EXPECT_TRUE(lit(pm, x, y)) << "filled " << x << "," << y;
    for (auto [x, y] : {std::pair{10, 10}, {29, 29}, {9, 20}, {30, 20}, {12, 12}})
        EXPECT_FALSE(lit(pm, x, y)) << "outside filled " << x << "," << y;
    // The line width grows inwards from the box. Columns 34 and 35 have middles about 9.5 and 8.5
    // from the centre, inside the ring; column 37, at about 6.5, belongs to the hole.
    for (auto [x, y] : {std::pair{34, 20}, {35, 20}, {53, 20}, {44, 10}, {44, 29}})
        EXPECT_TRUE(lit(pm, x, y)) << "ring " << x << "," << y;
    for (auto [x, y] : {std::pair{44, 20}, {37, 20}, {44, 13}, {33, 20}, {34, 10}})
        EXPECT_FALSE(lit(pm, x, y)) << "not ring " << x << "," << y;
}

TEST_F(GfxTest, OvalsOfHostileSizesDrawSafely) {
    // Sizes can come from scripts and the network; none of these may reach
    // a float-to-int conversion out of range, and drawing goes on after them.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float sizes[][2] = {{nan, 10}, {10, nan}, {inf, inf}, {-inf, 5}, {3e38f, 3e38f}, {-3e38f, 1}};
    gfx::setlinewidth(2);
    // Nothing is asserted about what these calls draw, only that they return. The ordinary oval
    // after the loop shows that drawing still works.
    for (auto [w, h] : sizes) {
        gfx::drawoval(-5000, -5000, w, h);
        gfx::drawovaloutline(-5000, -5000, w, h);
    }
    // Wipes whatever the odd sizes may have left on the target, so that the dark pixel at (40, 40)
    // speaks for the last oval alone.
    gfx::cls();
    gfx::drawoval(10, 10, 20, 20);
    Pixmap pm = shot();
    EXPECT_TRUE(lit(pm, 20, 20));
    EXPECT_FALSE(lit(pm, 40, 40));
}

TEST_F(GfxTest, LinesCoverTheirWidthAndLeaveTheLastPixel) {
    struct Case {
        float width, x1, y1, x2, y2;
        std::vector<std::pair<int, int>> in, out;
    };
    // A width of 3 spreads one pixel to each side of the line: rows 9 to 11 for y = 10. The end
    // point is left out, so a line from x = 5 to x = 25 lights columns 5 to 24, and the diagonal
    // stops at (39, 39).
    const Case cases[] = {
        {3,
         5,
         10,
         25,
         10,
         {{5, 9}, {5, 10}, {5, 11}, {24, 10}, {15, 9}, {15, 11}},
         {{4, 10}, {25, 10}, {15, 8}, {15, 12}}},
        {3, 40, 5, 40, 25, {{39, 5}, {40, 5}, {41, 5}, {40, 24}}, {{38, 15}, {42, 15}, {40, 4}, {40, 25}}},
        {1, 5, 30, 15, 30, {{5, 30}, {14, 30}}, {{15, 30}, {5, 29}, {5, 31}}},
        {1, 30, 30, 40, 40, {{30, 30}, {35, 35}, {39, 39}}, {{40, 40}, {35, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "line " << c.x1 << "," << c.y1 << " width " << c.width);
        gfx::cls();
        gfx::setlinewidth(c.width);
        gfx::drawline(c.x1, c.y1, c.x2, c.y2);
        Pixmap pm = shot();
        for (auto [x, y] : c.in) EXPECT_TRUE(lit(pm, x, y)) << x << "," << y;
        for (auto [x, y] : c.out) EXPECT_FALSE(lit(pm, x, y)) << x << "," << y;
    }
}

TEST_F(GfxTest, PlotAndRectangleOutline) {
    gfx::plot(3, 4);
    gfx::setlinewidth(1);
    gfx::drawrectoutline(10, 10, 6, 5);
    Pixmap pm = shot();
    EXPECT_TRUE(lit(pm, 3, 4));
    EXPECT_FALSE(lit(pm, 4, 4));
    EXPECT_FALSE(lit(pm, 3, 5));
    // The outline stays within its 6 x 5 box, columns 10 to 15 and rows 10 to 14. Unlike a single
    // line it has no gap at an end: all four corners are lit.
    for (auto [x, y] : {std::pair{10, 10}, {15, 10}, {10, 14}, {15, 14}, {12, 10}, {10, 12}})
        EXPECT_TRUE(lit(pm, x, y));
    for (auto [x, y] : {std::pair{11, 11}, {14, 13}, {16, 10}, {10, 15}}) EXPECT_FALSE(lit(pm, x, y));
}

TEST_F(GfxTest, GrabAfterFlipGivesTheShownFrame) {
    gfx::setcolor(10, 200, 30);
    gfx::drawrect(0, 0, W, H);
    gfx::setcolor(255, 0, 0);
    gfx::plot(7, 8);
    gfx::flip();
    Pixmap pm = gfx::grabpixmap(0, 0, W, H);
    ASSERT_EQ(pm.width, W);
    EXPECT_TRUE(near(pm.get(0, 0), {10, 200, 30}));
    EXPECT_TRUE(near(pm.get(7, 8), {255, 0, 0}));
    // A grab honours the origin, and pixels beyond the window read as black.
    gfx::setorigin(60, 40);
    // With the origin at (60, 40) in a 64 x 48 window, only columns 0 to 3 of the grab lie inside;
    // (3, 7) is the window's last pixel, (63, 47), and column 4 is already beyond it.
    Pixmap edge = gfx::grabpixmap(0, 0, 8, 8);
    EXPECT_TRUE(near(edge.get(3, 7), {10, 200, 30}));
    EXPECT_TRUE(near(edge.get(4, 0), {0, 0, 0}));
    // near() compares colour only, so the alpha needs its own check: pixels beyond the window are
    // opaque black, not transparent.
    EXPECT_EQ(edge.get(4, 0) >> 24, 0xFFu);
}

TEST_F(GfxTest, GrabIntoAFrameThenDrawIt) {
    gfx::setcolor(0, 0, 255);
    gfx::drawrect(2, 2, 2, 2);
    gfx::setcolor(255, 255, 0);
    gfx::plot(3, 3);
    gfx::ImageRef img = gfx::createimage(2, 2);
    gfx::grabimage(img, 2, 2);
    EXPECT_TRUE(near(img->pixels(0)->get(1, 1), {255, 255, 0}));
    // The colour tints pictures as well. Left at yellow, it would turn the grabbed blue pixel
    // black.
    gfx::setcolor(255, 255, 255);
    gfx::drawimage(img, 30, 30);
    Pixmap pm = shot();
    EXPECT_TRUE(near(pm.get(30, 30), {0, 0, 255}));
    EXPECT_TRUE(near(pm.get(31, 31), {255, 255, 0}));
}

TEST_F(GfxTest, TileCoversTheViewportFromTheOffset) {
    gfx::ImageRef img = imageof(4, 4,
                                {0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, //
                                 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, //
                                 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, //
                                 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00});
    gfx::setviewport(8, 8, 20, 10);
    gfx::tileimage(img, 1, 2);
    Pixmap pm = shot();
    // Red corners repeat every 4 pixels from (1, 2): at (9, 10), (13, 14)...
    EXPECT_TRUE(near(pm.get(9, 10), {255, 0, 0}));
    // 25 is 1 + 6 * 4 and 14 is 2 + 3 * 4, so this is a red corner several tiles away from the
    // offset.
    EXPECT_TRUE(near(pm.get(25, 14), {255, 0, 0}));
    EXPECT_TRUE(near(pm.get(8, 8), {0, 255, 0}));
    EXPECT_TRUE(near(pm.get(27, 17), {0, 255, 0}));
    EXPECT_FALSE(lit(pm, 7, 8));
    EXPECT_FALSE(lit(pm, 28, 17));
    EXPECT_FALSE(lit(pm, 8, 18));
    // A far-off offset still covers the viewport, and quickly.
    gfx::cls();
    // At 1e30 neighbouring floats lie far more than a tile apart, so stepping from the offset
    // towards the viewport 4 pixels at a time would never move.
    gfx::tileimage(img, 1e30f, -3e29f);
    pm = shot();
    // Every one of the 20 x 10 viewport pixels must be covered. The assertion stops at the first
    // gap instead of reporting up to 200 of them.
    for (int y = 8; y < 18; ++y)
        for (int x = 8; x < 28; ++x) ASSERT_TRUE(lit(pm, x, y)) << x << "," << y;
    // So does a grab from a far-off origin: all black.
    gfx::setorigin(3e30f, -1e20f);
    EXPECT_EQ(gfx::grabpixmap(0, 0, 2, 2).get(1, 1), 0xFF000000u);
}

TEST_F(GfxTest, ImageRectStretchesWithTheHandle) {
    gfx::ImageRef img = imageof(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    img->sethandle(1, 1); // scaled along: lands on the rectangle's centre
    // The picture is stretched 4 times across and 2 times down, which takes the handle (1, 1) to
    // (4, 2). The rectangle therefore starts at (16, 18) and covers columns 16 to 23 and rows 18
    // to 21, each source pixel filling a 4 x 2 block.
    gfx::drawimagerect(img, 20, 20, 8, 4);
    Pixmap pm = shot();
    EXPECT_TRUE(near(pm.get(16, 18), {255, 0, 0}));
    EXPECT_TRUE(near(pm.get(23, 18), {0, 255, 0}));
    EXPECT_TRUE(near(pm.get(16, 21), {0, 0, 255}));
    EXPECT_TRUE(near(pm.get(23, 21), {255, 255, 255}));
    EXPECT_FALSE(lit(pm, 15, 18));
    EXPECT_FALSE(lit(pm, 24, 21));
    EXPECT_FALSE(lit(pm, 20, 22));
}

} // namespace fw
