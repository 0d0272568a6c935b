// Drawing the map, read back from the off-screen target: the tiles in view,
// rotation and brightness, the layers, the wall light, both kinds of
// shadows, the background's scrolling, the editor grid and the tile-class
// overlay; and the camera and the light buffer's fog value.
#include "mapfixture.h"
#include "platform/gfx_fixture.h"

#include "core/media.h"
#include "core/settings.h"
#include "platform/gfx.h"
#include "world/lighting/smartlighting.h"
#include "world/mapdraw.h"
#include "world/mapimages.h"

#include <climits>
#include <cmath>
#include <limits>

namespace fw::testing {
namespace {

constexpr uint32_t white = 0xFFFFFFFFu, red = 0xFFFF0000u;

class MapDraw : public MapFixture {
  protected:
    // Wide and tall enough for the 21 x 16 tiles a camera at -50 shows.
    static constexpr int W = 800, H = 640;

    void SetUp() override {
        MapFixture::SetUp();
        ASSERT_TRUE(gfx::opengraphics(W, H, false, "mapdraw")) << gfx::graphicserror();
        cfg::mapshadows = 0;
        cfg::light = 0;
        cfg::shadows = 50;
        back_rgb = {0, 0, 0};
        viewx = viewy = 0;
    }

    // Every pixel of tileset frame `f` in one colour.
    static void paint(int f, uint32_t argb) {
        Pixmap* pm = tileimages.at(static_cast<size_t>(f))->lock(0);
        for (auto& p : pm->pixels) p = argb;
        tileimages[static_cast<size_t>(f)]->unlock(0);
    }

    // The top-left part of the window, where most tests draw (reading the
    // whole window back costs more than drawing it).
    static Pixmap shot(int w = 320, int h = 320) { return gfx::grabpixmap(0, 0, w, h); }

    static void blank() {
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
    }
};

// Tile colours of the fixture tileset (see mapfixture.h): frame 0 and frame 5.
constexpr Rgb frame0{0, 0, 30}, frame5{40, 60, 30}, black{0, 0, 0};

TEST_F(MapDraw, DrawsTheTilesFromTheCameraOnwardsWithinTheMap) {
    struct Case {
        int viewx, viewy;
        int x0, x1, y0, y1; // columns and rows drawn
    };
    const Case cases[] = {
        {-50, -50, 0, 20, 0, 15},
        {70, 40, 2, 22, 1, 16},
        {900, 700, 28, 39, 21, 29}, // stopped by the map's last column and row
    };
    newmap(39, 29);
    back_rgb = {200, 0, 0};
    const Rgb back{200, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.viewx << "," << c.viewy);
        viewx = c.viewx;
        viewy = c.viewy;
        drawmap(20, 15, layer_all);
        const Pixmap pm = shot(W, H);
        // First and last drawn pixel of the drawn columns and rows, then the
        // pixels beyond them.
        const int left = 32 * c.x0 - c.viewx, right = 32 * c.x1 + 31 - c.viewx;
        const int top = 32 * c.y0 - c.viewy, bottom = 32 * c.y1 + 31 - c.viewy;
        const int mx = std::max(left, 0) + 3, my = std::max(top, 0) + 3;
        EXPECT_TRUE(near(pm.get(std::max(left, 0), my), frame0));
        EXPECT_TRUE(near(pm.get(right, my), frame0));
        EXPECT_TRUE(near(pm.get(mx, std::max(top, 0)), frame0));
        EXPECT_TRUE(near(pm.get(mx, bottom), frame0));
        EXPECT_TRUE(near(pm.get(right + 1, my), back));
        EXPECT_TRUE(near(pm.get(mx, bottom + 1), back));
        if (left > 0) {
            EXPECT_TRUE(near(pm.get(left - 1, my), back));
        }
        if (top > 0) {
            EXPECT_TRUE(near(pm.get(mx, top - 1), back));
        }
    }
}

TEST_F(MapDraw, BrightnessLevelsDarkenTheTile) {
    struct Case {
        int mod, want;
    };
    // Level 5 of 10 is half; levels past 10 stay at full brightness; the
    // rotation bits do not change it.
    const Case cases[] = {{0, 255},     {1 * 4, 25},   {5 * 4, 127}, {5 * 4 + 3, 127},
                          {9 * 4, 229}, {10 * 4, 255}, {15 * 4, 255}};
    newmap(1, 1);
    paint(0, white);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mod);
        mapmod.at(0, 0) = static_cast<uint8_t>(c.mod);
        drawmap(20, 15, layer_all);
        EXPECT_TRUE(near(shot().get(16, 16), {c.want, c.want, c.want}, 0));
    }
}

TEST_F(MapDraw, RotatedTilesStayOnTheirTile) {
    struct Case {
        int mod;
        int cornerx, cornery; // where the image's marked top-left corner lands
    };
    const Case cases[] = {{0, 0, 0}, {1, 31, 0}, {2, 31, 31}, {3, 0, 31}};
    newmap(2, 2, 5);
    mapframe.at(1, 1) = 0;
    Pixmap* pm = tileimages[0]->lock(0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pm->set(x, y, x < 4 && y < 4 ? red : white);
    tileimages[0]->unlock(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mod);
        mapmod.at(1, 1) = static_cast<uint8_t>(c.mod);
        drawmap(20, 15, layer_all);
        const Pixmap s = shot();
        for (int cx : {0, 31})
            for (int cy : {0, 31}) {
                const bool marked = cx == c.cornerx && cy == c.cornery;
                // One pixel in from each corner of tile (1, 1).
                const int px = 32 + (cx == 0 ? 1 : 30), py = 32 + (cy == 0 ? 1 : 30);
                EXPECT_TRUE(near(s.get(px, py), marked ? Rgb{255, 0, 0} : Rgb{255, 255, 255}))
                    << cx << "," << cy;
            }
        // The neighbours show their own tiles, so nothing spilled over.
        for (const auto& [x, y] : {std::pair{31, 48}, {64, 48}, {48, 31}, {48, 64}})
            EXPECT_TRUE(near(s.get(x, y), frame5)) << x << "," << y;
    }
}

TEST_F(MapDraw, EachLayerDrawsItsTileClass) {
    // Columns: water, dirt, deadly, obstacle, wall, wall without shadow, and
    // a barricade's mode 5 on dirt.
    const uint8_t frames[] = {3, 0, 4, 2, 1, 6, 0};
    newmap(6, 0);
    for (int x = 0; x < 7; ++x) mapframe.at(x, 0) = frames[x];
    refreshtiles(1, 1, 1);
    maptile.at(6, 0) = mode_blocking_floorlayer;
    struct Case {
        int layer;
        const char* drawn; // one character per column
    };
    const Case cases[] = {{layer_water, "x......"},    {layer_floor, ".xx...x"},
                          {layer_obstacle, "...x..."}, {layer_wall, "....xx."},
                          {layer_all, "xxxxxxx"},      {layer_background, "......."},
                          {layer_shadow, "......."},   {7, "......."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        blank();
        drawmap(20, 15, c.layer);
        const Pixmap s = shot();
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(!near(s.get(32 * x + 16, 16), black, 0), c.drawn[x] == 'x') << "column " << x;
    }
}

TEST_F(MapDraw, WallsInARoomTakeTheRoomsLight) {
    newmap(9, 9);
    for (const auto& [x, y] : {std::pair{4, 4}, {2, 4}, {8, 8}}) mapframe.at(x, y) = 1;
    refreshtiles(1, 1, 1);
    paint(1, white);
    // Tiles 2..6 in both directions, 100 of light each, edges counted once.
    Te& room = addentity(ent_env_room, 2, 2);
    room.ints = {5, 5, 40, 100, 100, 100, 0, 0, 0, 0};
    cfg::light = 1;
    makelightmap(1, 1, 1, 0);
    ASSERT_EQ(SL_GetTileLight(4, 4), 2);
    ASSERT_EQ(SL_GetTileLight(2, 4), 1);
    ASSERT_EQ(SL_AverageLight(4, 4), (5 * 100 + 50) / 5);

    struct Case {
        int layer, light;
        int x, y, want;
    };
    const Case cases[] = {
        {layer_wall, 1, 4, 4, 110}, // inside the room
        {layer_wall, 1, 2, 4, 255}, // on its edge
        {layer_wall, 1, 8, 8, 255}, // outside
        {layer_wall, 0, 4, 4, 255}, // lights off
        {layer_all, 1, 4, 4, 255},  // only the wall layer is lit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layer << " " << c.light << " " << c.x << "," << c.y);
        cfg::light = static_cast<uint8_t>(c.light);
        blank();
        drawmap(20, 15, c.layer);
        EXPECT_TRUE(near(shot().get(32 * c.x + 16, 32 * c.y + 16), {c.want, c.want, c.want}, 1));
    }
}

TEST_F(MapDraw, ShadowMapFramesDarkenTheTilesBesideWallsAndObstacles) {
    newmap(9, 9);
    mapframe.at(2, 2) = 1;
    refreshtiles(1, 1, 1);
    ASSERT_EQ(mapshadow.at(3, 2), 8);
    ASSERT_EQ(mapshadow.at(3, 3), 4);
    paint(0, white);
    paint(1, white);
    // Frame f covers the columns 0..f of its tile.
    shadowmapimg = gfx::createimage(32, 32, 18);
    for (int f = 0; f < 18; ++f) {
        Pixmap* pm = shadowmapimg->lock(f);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x <= f; ++x) pm->set(x, y, white);
        shadowmapimg->unlock(f);
    }
    struct Case {
        int mapshadows, big, shadows;
        bool drawn;
    };
    const Case cases[] = {
        {1, 0, 50, true},
        {2, 1, 50, true},
        {0, 0, 50, false},
        {1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mapshadows << " " << c.big << " " << c.shadows);
        cfg::mapshadows = static_cast<uint8_t>(c.mapshadows);
        bigmap = c.big;
        cfg::shadows = static_cast<uint8_t>(c.shadows);
        drawmap(20, 15, layer_all);
        drawmap(20, 15, layer_shadow);
        const Pixmap s = shot();
        const Rgb dark{127, 127, 127}, lit{255, 255, 255};
        EXPECT_TRUE(near(s.get(96 + 5, 80), c.drawn ? dark : lit, 1));  // frame 8 of (3, 2)
        EXPECT_TRUE(near(s.get(96 + 20, 80), lit, 1));                  // beyond its columns
        EXPECT_TRUE(near(s.get(96 + 2, 112), c.drawn ? dark : lit, 1)); // frame 4 of (3, 3)
        EXPECT_TRUE(near(s.get(96 + 10, 112), lit, 1));
        EXPECT_TRUE(near(s.get(5 * 32 + 2, 5 * 32 + 2), lit, 1)); // no shadow
    }
    EXPECT_EQ(gfx::getblend(), gfx::Blend::Alpha);
}

TEST_F(MapDraw, DaylightShadowsMultiplyTheFloorsWithTheirImages) {
    newmap(9, 9);
    mapframe.at(3, 3) = 1;
    refreshtiles(1, 1, 1);
    paint(0, white);
    paint(1, white);
    cfg::mapshadows = 4; // one image pixel per screen pixel
    makelightmap(1, 1, 1, 0);
    refreshtiles(0, 1, 0);
    drawmap(20, 15, layer_all);
    drawmap(20, 15, layer_shadow);
    EXPECT_EQ(gfx::getblend(), gfx::Blend::Alpha);
    const Pixmap s = shot();

    int shaded = 0;
    for (int tx = 2; tx <= 6; ++tx)
        for (int ty = 2; ty <= 6; ++ty) {
            SCOPED_TRACE(::testing::Message() << tx << "," << ty);
            const LightImage img = lighttileimg(tx, ty);
            ASSERT_TRUE(img);
            for (int j = 0; j < 32; j += 3)
                for (int i = 0; i < 32; i += 3) {
                    const uint32_t got = s.get(32 * tx + i, 32 * ty + j);
                    if (tx == 3 && ty == 3) {
                        // The wall itself takes no daylight image.
                        ASSERT_TRUE(near(got, {255, 255, 255}, 0));
                        continue;
                    }
                    ASSERT_TRUE(near(got, rgbof(img->pixels(0)->get(i, j)), 1)) << i << "," << j;
                    if (rgbof(got).r < 200) ++shaded;
                }
        }
    // The wall casts a shadow on its neighbours at half strength.
    EXPECT_GT(shaded, 0);
}

TEST_F(MapDraw, TheBackgroundScrollsWithinOneImageSide) {
    // A 16 x 8 picture: red first column, green first row, blue elsewhere.
    backimage = gfx::createimage(16, 8);
    Pixmap* pm = backimage->lock(0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) pm->set(x, y, x == 0 ? red : y == 0 ? 0xFF00FF00u : 0xFF0000FFu);
    backimage->unlock(0);
    newmap(1, 1);
    // The tile's frame has no picture, so no tile hides the background.
    mapframe.at(0, 0) = 255;
    ASSERT_LT(tileimages.size(), 256u);

    struct Case {
        int scrolltile, viewx, viewy, scrollx, scrolly;
        int frames[3][2]; // red column and green row of the first three frames
        int endx, endy;   // the offsets afterwards
    };
    const Case cases[] = {
        {0, 0, 0, 5, 3, {{0, 0}, {5, 3}, {10, 6}}, 15, 1},
        {0, 0, 0, INT_MAX, INT_MIN + 1, {{0, 0}, {15, 1}, {14, 2}}, 13, 3},
        {1, 3, 2, 0, 0, {{13, 6}, {13, 6}, {13, 6}}, 0, 0},
        {1, INT_MIN, INT_MIN, 1, 1, {{0, 0}, {1, 1}, {2, 2}}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scrolltile << " " << c.viewx << " " << c.scrollx);
        back_scrolltile = c.scrolltile;
        back_scrollx = c.scrollx;
        back_scrolly = c.scrolly;
        backoffx = backoffy = 0;
        viewx = c.viewx;
        viewy = c.viewy;
        for (const auto& f : c.frames) {
            drawmap(0, 0, layer_background);
            const Pixmap s = shot();
            // A few copies over the view, each at the same offset.
            for (int k : {0, 1, 3}) {
                EXPECT_TRUE(near(s.get(f[0] + 16 * k, 5 + 8 * 4), {255, 0, 0}));
                EXPECT_TRUE(near(s.get(f[0] + 16 * k + 1, f[1] + 8 * k), {0, 255, 0}));
            }
            EXPECT_TRUE(near(s.get(f[0] + 1, (f[1] + 1) % 8), {0, 0, 255}));
        }
        EXPECT_EQ(backoffx, c.endx);
        EXPECT_EQ(backoffy, c.endy);
    }
}

// The background is drawn only where something of it would show: where a
// tile of the view hides its cell with an opaque picture the background is
// left out there (its scrolling still moves on), and the picture is the same.
TEST_F(MapDraw, TheBackgroundIsLeftOutWhereOpaqueTilesCoverTheView) {
    struct Case {
        const char* what;
        int viewx, viewy;
        int seethrough; // tiles in view, from (5, 5) down, with a transparent pixel
        int64_t shown;  // pixels of the background drawn
    };
    const Case cases[] = {
        {"opaque tiles over the view", 40, 40, 0, 0},
        {"the map's left edge in view", -10, 40, 0, 10 * 480},
        {"the map's last row in view", 40, 700, 0, (480 - 260) * 640},
        {"a see-through tile in view", 40, 40, 1, 32 * 32},
        {"see-through tiles one above the other", 40, 40, 3, 3 * 32 * 32},
    };
    back_rgb = {200, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newmap(39, 29);
        if (c.seethrough > 0) {
            Pixmap* pm = tileimages[2]->lock(0);
            pm->set(3, 3, 0);
            tileimages[2]->unlock(0);
        }
        for (int i = 0; i < c.seethrough; ++i) mapframe.at(5, 5 + i) = 2;
        viewx = c.viewx;
        viewy = c.viewy;
        gfx::setviewport(0, 0, 640, 480);
        blank();
        gfx::resetpixelcount();
        drawmap(20, 15, layer_background);
        const gfx::Pixelcount drawn = gfx::pixelcount();
        EXPECT_EQ(drawn.blended + drawn.plain, c.shown);
        int x, y, w, h;
        gfx::getviewport(x, y, w, h);
        EXPECT_TRUE(x == 0 && y == 0 && w == 640 && h == 480) << "the viewport is given back";
        for (int layer : {layer_water, layer_floor, layer_obstacle, layer_wall}) drawmap(20, 15, layer);
        const Pixmap pm = gfx::grabpixmap(0, 0, 640, 480);
        int background = 0;
        for (uint32_t p : pm.pixels) background += (p & 0xFFFFFF) == 0xC80000;
        EXPECT_EQ(background > 0, c.shown > 0);
    }
    gfx::setviewport(0, 0, W, H);

    // A scrolling picture moves on while the tiles hide it.
    backimage = gfx::createimage(16, 8);
    back_scrollx = 3;
    backoffx = 0;
    viewx = viewy = 40;
    gfx::setviewport(0, 0, 640, 480);
    drawmap(20, 15, layer_background);
    EXPECT_EQ(backoffx, 3);
    gfx::setviewport(0, 0, W, H);
}

TEST_F(MapDraw, TheEditorGridOutlinesEveryTileInView) {
    newmap(2, 1);
    blank();
    drawmap(20, 15, layer_grid);
    const Pixmap s = shot();
    const Rgb line{64, 64, 0};
    // Left edges of the three columns and the right edge of the last; top
    // edges of the two rows and the bottom edge of the last.
    for (int x : {0, 32, 64, 96}) EXPECT_TRUE(near(s.get(x, 10), line)) << x;
    for (int y : {0, 32, 64}) EXPECT_TRUE(near(s.get(10, y), line)) << y;
    for (const auto& [x, y] : {std::pair{10, 10}, {97, 10}, {10, 65}, {50, 50}})
        EXPECT_TRUE(near(s.get(x, y), black, 0)) << x << "," << y;
}

TEST_F(MapDraw, TheOverlayMarksWallsObstaclesAndDeadlyGround) {
    newmap(3, 0);
    const uint8_t frames[] = {1, 2, 4, 0};
    for (int x = 0; x < 4; ++x) mapframe.at(x, 0) = frames[x];
    refreshtiles(1, 1, 1);
    blank();
    drawmapoverlay(20, 15);
    EXPECT_EQ(gfx::getlinewidth(), 1.0f);
    const Pixmap s = shot();
    EXPECT_TRUE(near(s.get(16, 16), {128, 0, 0}));
    EXPECT_TRUE(near(s.get(48, 16), {128, 64, 0}));
    EXPECT_TRUE(near(s.get(64 + 16, 16), {255, 0, 0}));    // the cross's centre
    EXPECT_TRUE(near(s.get(64 + 6, 32 - 6), {255, 0, 0})); // on its rising stroke
    EXPECT_TRUE(near(s.get(64 + 16, 2), black, 0));
    EXPECT_TRUE(near(s.get(96 + 16, 16), black, 0)); // floor
}

TEST_F(MapDraw, TheCameraCentresOnThePlayerAndIgnoresImpossiblePositions) {
    constexpr float inf = std::numeric_limits<float>::infinity(),
                    nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y;
        int wantx, wanty;
    };
    const Case cases[] = {
        {400, 300, 80, 60},       {0.5f, 239.9f, -319, 0},
        {-0.5f, 0, -320, -240},   {nan, 300, 7, 8},
        {400, inf, 7, 8},         {-inf, 0, 7, 8},
        {3e9f, 0, 7, 8},          {0, -3e9f, 7, 8},
        {2147484160.0f, 0, 7, 8}, {1e9f, -2147483392.0f, 999999680, INT_MIN}, // still inside the int range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        viewx = 7;
        viewy = 8;
        setcamera(c.x, c.y);
        EXPECT_EQ(viewx, c.wantx);
        EXPECT_EQ(viewy, c.wanty);
    }
}

TEST_F(MapDraw, TheFogValueReachesTheLightBufferOnlyWhenItChanges) {
    setmapflag(75);
    EXPECT_EQ(lightbufferfow, 75);
    EXPECT_EQ(sl::bufferFow, 75);
    sl::bufferFow = 12;
    setmapflag(75);
    EXPECT_EQ(sl::bufferFow, 12);
    setmapflag(0);
    EXPECT_EQ(lightbufferfow, 0);
    EXPECT_EQ(sl::bufferFow, 0);
}

} // namespace
} // namespace fw::testing
