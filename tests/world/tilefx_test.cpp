// Tile effects and tile blends on a tileset made in memory: every pixel of
// tile t at (x, y) is 0xFF000000 | t << 16 | y << 8 | x, so a step image
// shows where each of its pixels came from. The clock is fixed through the
// platform's seam.
#include "app/reset.h"
#include "base/color.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/media.h"
#include "core/settings.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/mapimages.h"
#include "world/tilefx.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

constexpr int tiles = 16;

uint32_t tilepixel(int t, int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(t) << 16 | static_cast<uint32_t>(y) << 8 |
           static_cast<uint32_t>(x);
}

class TileFx : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        initentitytypes();
        cfg::tileanimations = 1;
        setclock(100000);
        tilecount = tiles - 1;
        for (int t = 0; t < tiles; ++t) {
            auto img = gfx::createimage(32, 32, 1, gfx::MASKED | gfx::DYNAMIC);
            Pixmap* pm = img->lock(0);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) pm->set(x, y, tilepixel(t, x, y));
            img->unlock(0);
            tileimages.push_back(img);
        }
        own = tileimages;
    }
    void TearDown() override { resetprocess(); }

    static void setclock(int32_t ms) {
        sys::test_setclock(ms);
        clockms = sys::millisecs();
    }
    static void advance(int ms) { setclock(clockadd(clockms, ms)); }

    static Te& entity(int typ, int x, int y, std::vector<int> ints) {
        Te& e = Te::add();
        e.typ = typ;
        e.x = x;
        e.y = y;
        std::copy(ints.begin(), ints.end(), e.ints.begin());
        return e;
    }
    static Te& scroll(int f, int dx, int dy) { return entity(ent_info_tilefx, 1, 1, {f, 0, dx, dy}); }

    static const Pixmap& pixelsof(const gfx::ImageRef& img) { return *img->pixels(0); }

    // A blend map: gradient frame g has red `red(g, x, y)` everywhere.
    template <class F> static void makegradients(int frames, F red) {
        blendmapimg = gfx::createimage(32, 32, frames, gfx::MASKED | gfx::DYNAMIC);
        for (int g = 0; g < frames; ++g) {
            Pixmap* pm = blendmapimg->lock(g);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    pm->set(x, y, 0xFF000000u | static_cast<uint32_t>(red(g, x, y)) << 16);
            blendmapimg->unlock(g);
        }
    }
    static void halfgradients() {
        makegradients(blendgradients, [](int, int, int) { return 128; });
    }

    // A map of (w+1) x (h+1) tiles painted with `frame`.
    static void newmap(int w, int h, uint8_t frame) {
        mapwidth = w;
        mapheight = h;
        makemapgrids();
        mapframe.fill(frame);
    }
    // Makes tile (x, y) a blend tile with gradient g.
    static std::shared_ptr<Tmap_d> blendtile(int x, int y, int g, uint8_t extra = 0) {
        mapmod.at(x, y) = static_cast<uint8_t>(modkind_blend | extra);
        auto d = std::make_shared<Tmap_d>();
        d->frame = static_cast<uint8_t>(g);
        mapdisplay.at(x, y) = d;
        return d;
    }

    static bool printed(const std::string& line) {
        return std::find(conlines.begin(), conlines.end(), line) != conlines.end();
    }

    std::vector<gfx::ImageRef> own; // the tiles' own images
};

// ---- Tile effects ---------------------------------------------------------------

// Step i of a scroll shows the tile moved by i times the snapped distance,
// wrapped around its edges.
TEST_F(TileFx, ScrollStepsMoveTheTileBySnappedDistances) {
    struct Case {
        int dx, dy; // as the entity gives them
        int sx, sy; // snapped
        int steps;
    };
    const Case cases[] = {
        {5, 0, 4, 0, 8},    {1, 1, 1, 1, 32}, {-3, 0, -2, 0, 16},      {0, 7, 0, 8, 4},    {0, -12, 0, -8, 4},
        {13, 2, 16, 2, 16}, {6, 0, 6, 0, 5},  {100, -100, 16, -16, 2}, {2, 16, 2, 16, 16}, {-1, 0, -1, 0, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dx " << c.dx << " dy " << c.dy);
        scroll(3, c.dx, c.dy);
        Ttilefx::ini();
        ASSERT_EQ(tilefxlist.size(), 1u);
        const Ttilefx& fx = tilefxlist[0];
        EXPECT_EQ(fx.typ, ent_info_tilefx);
        EXPECT_EQ(fx.f, 3);
        EXPECT_EQ(fx.f_start, 0);
        EXPECT_EQ(fx.f_current, 0);
        EXPECT_EQ(fx.f_end, c.steps - 1);
        EXPECT_EQ(fx.speed, 60);
        ASSERT_EQ(fx.gfx.size(), static_cast<size_t>(c.steps));
        for (int i = 0; i < c.steps; ++i) {
            const Pixmap& pm = pixelsof(fx.gfx[static_cast<size_t>(i)]);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const int srcx = ((x - i * c.sx) % 32 + 32) % 32, srcy = ((y - i * c.sy) % 32 + 32) % 32;
                    ASSERT_EQ(pm.get(x, y), tilepixel(3, srcx, srcy))
                        << "step " << i << " at " << x << "," << y;
                }
        }
        Te::freeall();
    }
}

TEST_F(TileFx, ScrollOfNothingAndUnknownKindsAreDroppedSilently) {
    scroll(2, 0, 0);
    entity(ent_info_tilefx, 1, 1, {4, 7});
    entity(ent_info_tilefx, 1, 1, {5, -1});
    conlines.clear();
    Ttilefx::ini();
    EXPECT_TRUE(tilefxlist.empty());
    EXPECT_TRUE(std::none_of(conlines.begin(), conlines.end(),
                             [](const std::string& l) { return l.find("ERROR") != std::string::npos; }));
}

// Under the clock: a step of dx 1, dy 1 every 60 ms moves the frame's image
// one pixel right and down; after 32 steps it is back at the start.
TEST_F(TileFx, UpdateStepsTheTileImageUnderTheClock) {
    scroll(3, 1, 1);
    Ttilefx::ini();
    ASSERT_EQ(tilefxlist.size(), 1u);
    const auto steps = tilefxlist[0].gfx;
    EXPECT_EQ(tileimages[3], own[3]); // nothing swapped before the first step

    advance(59);
    Ttilefx::update();
    EXPECT_EQ(tileimages[3], own[3]);
    for (int k = 1; k <= 32; ++k) {
        SCOPED_TRACE(k);
        advance(k == 1 ? 1 : 60);
        Ttilefx::update();
        ASSERT_EQ(tileimages[3], steps[static_cast<size_t>(k % 32)]);
        const Pixmap& pm = pixelsof(tileimages[3]);
        EXPECT_EQ(pm.get((5 + k) % 32, (9 + k) % 32), tilepixel(3, 5, 9));
        advance(59);
        Ttilefx::update();
        ASSERT_EQ(tileimages[3], steps[static_cast<size_t>(k % 32)]);
        advance(-59);
    }
    // Other frames are never touched.
    for (int t = 0; t < tiles; ++t) {
        if (t == 3) continue;
        EXPECT_EQ(tileimages[static_cast<size_t>(t)], own[static_cast<size_t>(t)]) << t;
    }
}

TEST_F(TileFx, UpdateStepsAcrossTheClockWrap) {
    setclock(2147483647 - 30);
    scroll(1, 4, 0);
    Ttilefx::ini();
    ASSERT_EQ(tilefxlist.size(), 1u);
    advance(60); // the clock passes 2147483647
    Ttilefx::update();
    EXPECT_EQ(tileimages[1], tilefxlist[0].gfx[1]);
}

TEST_F(TileFx, AnimationShowsItsFramesInTurn) {
    struct Case {
        int from, to; // ints[0], ints[1]
        int last;     // f_end after clamping and raising
    };
    const Case cases[] = {
        {2, 5, 5},   // frames 2 3 4 5
        {5, 2, 5},   // below the first frame: the one frame only
        {2, 99, 15}, // past the tileset: to its last tile
        {2, -4, 2},  // below 0: raised to the first frame
        {15, 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        entity(ent_info_animation, 0, 0, {c.from, c.to, 200});
        Ttilefx::ini();
        ASSERT_EQ(tilefxlist.size(), 1u);
        const Ttilefx& fx = tilefxlist[0];
        EXPECT_EQ(fx.typ, ent_info_animation);
        EXPECT_EQ(fx.f_start, c.from);
        EXPECT_EQ(fx.f_current, c.from);
        EXPECT_EQ(fx.f_end, c.last);
        EXPECT_EQ(fx.speed, 200);
        ASSERT_EQ(fx.gfx.size(), static_cast<size_t>(c.last - c.from + 1));
        for (size_t i = 0; i < fx.gfx.size(); ++i) EXPECT_EQ(fx.gfx[i], own[c.from + i]);
        // Two full rounds, one step every 200 ms.
        const int n = c.last - c.from + 1;
        for (int k = 1; k <= 2 * n; ++k) {
            advance(200);
            Ttilefx::update();
            ASSERT_EQ(tileimages[static_cast<size_t>(c.from)], own[static_cast<size_t>(c.from + k % n)]) << k;
        }
        Ttilefx::freeall();
        Te::freeall();
    }
}

// Every pixel of a step is a pixel of the tile from at most `reach` pixels
// away in each direction (across the edges); `farthest` gets the largest
// distance seen.
void checkreach(const Pixmap& pm, int tile, int reach, int& farthest) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t p = pm.get(x, y);
            ASSERT_EQ(static_cast<int>(p >> 16 & 0xFF), tile);
            const int sx = static_cast<int>(p & 0xFF), sy = static_cast<int>(p >> 8 & 0xFF);
            const int ddx = std::min(std::abs(sx - x), 32 - std::abs(sx - x));
            const int ddy = std::min(std::abs(sy - y), 32 - std::abs(sy - y));
            ASSERT_LE(std::max(ddx, ddy), reach) << x << "," << y;
            farthest = std::max({farthest, ddx, ddy});
        }
}

TEST_F(TileFx, NoiseAndWaveMakeTheirSteps) {
    struct Case {
        int kind;
        int steps, speed;
        int reach;   // how far a pixel may move
        int changed; // at most this many pixels differ from the tile
    };
    const Case cases[] = {
        {1, 16, 50, 1, 51},   {2, 16, 50, 1, 101},  {3, 16, 50, 1, 501},
        {4, 30, 80, 1, 1024}, {5, 30, 80, 2, 1024}, {6, 30, 80, 3, 1024},
    };
    sys::seedrnd(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        entity(ent_info_tilefx, 2, 2, {6, c.kind});
        Ttilefx::ini();
        ASSERT_EQ(tilefxlist.size(), 1u);
        const Ttilefx& fx = tilefxlist[0];
        EXPECT_EQ(fx.f_start, 6);
        EXPECT_EQ(fx.f_current, 6);
        EXPECT_EQ(fx.f_end, 6 + c.steps - 1);
        EXPECT_EQ(fx.speed, c.speed);
        ASSERT_EQ(fx.gfx.size(), static_cast<size_t>(c.steps));
        int farthest = 0, mostchanged = 0;
        for (const auto& img : fx.gfx) {
            const Pixmap& pm = pixelsof(img);
            checkreach(pm, 6, c.reach, farthest);
            int changed = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) changed += pm.get(x, y) != tilepixel(6, x, y);
            EXPECT_LE(changed, c.changed);
            mostchanged = std::max(mostchanged, changed);
        }
        EXPECT_EQ(farthest, c.reach); // the full amplitude shows in some step
        EXPECT_GT(mostchanged, 0);
        // The steps run from the first back to the first.
        for (int k = 1; k <= c.steps; ++k) {
            advance(c.speed);
            Ttilefx::update();
        }
        EXPECT_EQ(tileimages[6], fx.gfx[0]);
        Ttilefx::freeall();
        Te::freeall();
    }
}

TEST_F(TileFx, BadFramesAreReportedAndSkipped) {
    struct Case {
        int typ, x, y, frame;
        const char* line; // after "ERROR: "
    };
    const Case cases[] = {
        {ent_info_tilefx, 4, 5, 3, "Info_TileFX @ 4|5 tried to create FX on a tile which already has FX!"},
        {ent_info_animation, 7, 0, 3,
         "Info_Animation @ 7|0 tried to create FX on a tile which already has FX!"},
        {ent_info_animation, 1, 2, 16, "Info_Animation @ 1|2 tried to create FX on an inexistent tile!"},
        {ent_info_tilefx, 3, 9, -1, "Info_TileFX @ 3|9 tried to create FX on an inexistent tile!"},
        {ent_info_tilefx, 0, 0, 2147483647, "Info_TileFX @ 0|0 tried to create FX on an inexistent tile!"},
    };
    scroll(3, 2, 0); // the first effect on frame 3
    for (const Case& c : cases) entity(c.typ, c.x, c.y, {c.frame, 0, 2, 0});
    scroll(4, 2, 0); // loading goes on after the errors
    conlines.clear();
    Ttilefx::ini();
    ASSERT_EQ(tilefxlist.size(), 2u);
    EXPECT_EQ(tilefxlist[0].f, 3);
    EXPECT_EQ(tilefxlist[1].f, 4);
    for (const Case& c : cases) EXPECT_TRUE(printed(color_red + "ERROR: " + c.line)) << c.line;
}

TEST_F(TileFx, FreeallPutsTheTilesOwnImagesBack) {
    scroll(1, 2, 2);
    entity(ent_info_animation, 0, 0, {5, 8, 10});
    entity(ent_info_tilefx, 0, 0, {9, 5});
    Ttilefx::ini();
    ASSERT_EQ(tilefxlist.size(), 3u);
    advance(100);
    Ttilefx::update();
    for (int f : {1, 5, 9}) {
        EXPECT_NE(tileimages[static_cast<size_t>(f)], own[static_cast<size_t>(f)]) << f;
    }

    // Building the effects again starts from the tiles' own images.
    Ttilefx::ini();
    ASSERT_EQ(tilefxlist.size(), 3u);
    EXPECT_EQ(tilefxlist[0].original, own[1]);
    EXPECT_EQ(tilefxlist[1].gfx[0], own[5]);
    EXPECT_EQ(tileimages, own);

    advance(100);
    Ttilefx::update();
    Ttilefx::freeall();
    EXPECT_TRUE(tilefxlist.empty());
    EXPECT_EQ(tileimages, own);
}

// A tileset loaded while effects ran keeps its own images when they end.
TEST_F(TileFx, FreeallLeavesANewTilesetAlone) {
    scroll(1, 2, 2);
    Ttilefx::ini();
    advance(100);
    Ttilefx::update();
    const auto fresh = gfx::createimage(32, 32, 1, gfx::MASKED | gfx::DYNAMIC);
    tileimages[1] = fresh;
    Ttilefx::freeall();
    EXPECT_EQ(tileimages[1], fresh);
}

TEST_F(TileFx, NothingRunsWithoutTileAnimations) {
    cfg::tileanimations = 0;
    scroll(1, 2, 2);
    entity(ent_info_animation, 0, 0, {5, 8, 10});
    Ttilefx::ini();
    EXPECT_TRUE(tilefxlist.empty());
    advance(1000);
    Ttilefx::update();
    EXPECT_EQ(tileimages, own);

    halfgradients();
    newmap(2, 2, 1);
    mapframe.at(1, 0) = 2;
    auto d = blendtile(1, 1, 0);
    Ttileblend::ini(1);
    EXPECT_EQ(d->img, nullptr);
    EXPECT_EQ(mapmod.at(1, 1), modkind_blend);
    EXPECT_EQ(Ttileblend::addblend(0, 1, 2), nullptr);
    EXPECT_TRUE(tileblendlist.empty());
}

// ---- Tile blends ----------------------------------------------------------------

// Each channel, alpha included, is trunc(c1 (1 - w) + c2 w) with w the
// gradient's red / 255.
TEST_F(TileFx, BlendMixesTheTilesByTheGradientsRed) {
    struct Case {
        uint32_t c1, c2;
        int red;
        uint32_t want;
    };
    const Case cases[] = {
        {0xFF0000FF, 0xFFFF0000, 0, 0xFF0000FF},   {0xFF0000FF, 0xFFFF0000, 255, 0xFFFF0000},
        {0xFFFFFFFF, 0x00000000, 128, 0x7F7F7F7F}, {0x00000000, 0xFFFFFFFF, 128, 0x80808080},
        {0x80402010, 0xFFC0A080, 100, 0xB172523B}, {0xFF102030, 0xFF102030, 77, 0xFF102030},
        {0xFFFFFFFF, 0xFFFFFFFF, 1, 0xFFFFFFFF},   {0x00FF00FF, 0xFF00FF00, 51, 0x33CC33CC},
    };
    const int n = static_cast<int>(std::size(cases));
    for (int t : {1, 2}) {
        Pixmap* pm = tileimages[static_cast<size_t>(t)]->lock(0);
        for (int i = 0; i < n; ++i) pm->set(i, 0, t == 1 ? cases[i].c1 : cases[i].c2);
        tileimages[static_cast<size_t>(t)]->unlock(0);
    }
    makegradients(blendgradients,
                  [&](int g, int x, int y) { return g == 9 && y == 0 && x < n ? cases[x].red : 0; });

    const auto img = Ttileblend::addblend(9, 1, 2);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 32);
    EXPECT_EQ(img->height(), 32);
    const Pixmap& pm = pixelsof(img);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(pm.get(i, 0), cases[i].want)
            << std::hex << cases[i].c1 << " " << cases[i].c2 << " " << std::dec << cases[i].red;
    // Red 0 elsewhere: tile 1 as it is.
    EXPECT_EQ(pm.get(5, 7), tilepixel(1, 5, 7));

    ASSERT_EQ(tileblendlist.size(), 1u);
    const Ttileblend& b = tileblendlist[0];
    EXPECT_EQ(b.gradient, 9);
    EXPECT_EQ(b.tile1, 1);
    EXPECT_EQ(b.tile2, 2);
    EXPECT_EQ(b.modifier1, 0);
    EXPECT_EQ(b.modifier2, 0);
    EXPECT_EQ(b.img, img);
}

TEST_F(TileFx, BlendsAreMadeOncePerGradientAndTiles) {
    halfgradients();
    const auto a = Ttileblend::addblend(3, 1, 2);
    ASSERT_TRUE(a);
    EXPECT_EQ(Ttileblend::addblend(3, 1, 2), a);
    EXPECT_NE(Ttileblend::addblend(3, 2, 1), a);
    EXPECT_NE(Ttileblend::addblend(4, 1, 2), a);
    EXPECT_EQ(tileblendlist.size(), 3u);
    Ttileblend::freeall();
    EXPECT_TRUE(tileblendlist.empty());
    const auto again = Ttileblend::addblend(3, 1, 2);
    EXPECT_NE(again, a);
    EXPECT_EQ(tileblendlist.size(), 1u);
}

// A gradient the image has no frame for, or a frame the tileset has no tile
// for, gives no blend image and reads nothing past either image.
TEST_F(TileFx, BlendOutsideTheImagesGivesNothing) {
    halfgradients();
    struct Case {
        int gradient, tile1, tile2;
    };
    const Case cases[] = {{40, 1, 2}, {255, 1, 2}, {-1, 1, 2}, {0, 16, 2}, {0, 1, 200}, {0, -1, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(Ttileblend::addblend(c.gradient, c.tile1, c.tile2), nullptr)
            << c.gradient << " " << c.tile1 << " " << c.tile2;
    EXPECT_TRUE(tileblendlist.empty());
    EXPECT_TRUE(Ttileblend::addblend(39, 1, 2));

    // Through the map: gradient bytes up to 255 and frames past the tileset.
    newmap(3, 3, 1);
    mapframe.at(2, 1) = 2;
    auto far = blendtile(1, 1, 40 + 2); // 42 points right, but has no picture
    mapframe.at(2, 2) = 200;
    auto past = blendtile(2, 2, 6); // own frame past the tileset
    Ttileblend::updatetile(1, 1);
    Ttileblend::updatetile(2, 2);
    EXPECT_EQ(far->img, nullptr);
    EXPECT_EQ(past->img, nullptr);
    EXPECT_EQ(mapmod.at(1, 1), modkind_blend);

    // No gradient image at all.
    blendmapimg = nullptr;
    EXPECT_EQ(Ttileblend::addblend(3, 1, 2), nullptr);
}

TEST_F(TileFx, BlendTileTakesTheNeighbourOfItsDirection) {
    halfgradients();
    // A 3 x 3 map: the middle tile is frame 1, its neighbours frames 2 to 9.
    newmap(2, 2, 1);
    const int around[8][2] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}};
    for (int i = 0; i < 8; ++i) mapframe.at(around[i][0], around[i][1]) = static_cast<uint8_t>(2 + i);
    for (int g : {0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 39}) {
        SCOPED_TRACE(g);
        auto d = blendtile(1, 1, g, modrotate90);
        Ttileblend::updatetile(1, 1);
        ASSERT_TRUE(d->img);
        EXPECT_EQ(d->img, Ttileblend::addblend(g, 1, 2 + g % 8));
        EXPECT_EQ(mapmod.at(1, 1), modkind_blend | modrotate90);
    }
}

TEST_F(TileFx, NeighboursOutsideTheMapBlendWithFrameZero) {
    halfgradients();
    newmap(1, 1, 3);
    // Each corner tile looks off the map: up-left, up-right, down-right, down-left.
    const int corners[4][3] = {{0, 0, 7}, {1, 0, 1}, {1, 1, 3}, {0, 1, 5}};
    for (const auto& c : corners) {
        auto d = blendtile(c[0], c[1], c[2]);
        Ttileblend::updatetile(c[0], c[1]);
        ASSERT_TRUE(d->img) << c[0] << "," << c[1];
        EXPECT_EQ(d->img, Ttileblend::addblend(c[2], 3, 0));
    }
    EXPECT_EQ(tileblendlist.size(), 4u);

    // A frame 0 tile looking off the map blends with nothing.
    mapframe.fill(0);
    auto d = blendtile(0, 0, 0);
    Ttileblend::updatetile(0, 0);
    EXPECT_EQ(d->img, nullptr);
    EXPECT_EQ(mapmod.at(0, 0), 0);
}

// A neighbour with the same frame makes the blend pointless: the tile loses
// its blend kind and keeps its other modifier bits and its display record.
TEST_F(TileFx, SameFrameNeighbourClearsTheBlendKind) {
    halfgradients();
    newmap(2, 2, 4);
    auto d = blendtile(1, 1, 2, modrotate180 | 8);
    const auto before = gfx::createimage(32, 32);
    d->img = before;
    Ttileblend::updatetile(1, 1);
    EXPECT_EQ(mapmod.at(1, 1), modrotate180 | 8);
    EXPECT_EQ(mapdisplay.at(1, 1), d);
    EXPECT_EQ(d->img, before);
    EXPECT_EQ(d->frame, 2);
    EXPECT_TRUE(tileblendlist.empty());

    // A colour tile (kind 128) is no blend tile and stays as it is.
    mapmod.at(1, 1) = modkind_color;
    mapframe.at(2, 1) = 5;
    Ttileblend::updatetile(1, 1);
    EXPECT_EQ(d->img, before);
    // Nor does a blend kind without a display record, or a tile off the map.
    mapmod.at(0, 0) = modkind_blend;
    Ttileblend::updatetile(0, 0);
    Ttileblend::updatetile(-1, 7);
    EXPECT_TRUE(tileblendlist.empty());
}

TEST_F(TileFx, IniComputesEveryBlendTileOfTheMap) {
    halfgradients();
    newmap(3, 3, 1);
    mapframe.at(3, 0) = 2;
    auto a = blendtile(0, 0, 2); // right: frame 1, same frame
    auto b = blendtile(2, 0, 2); // right: frame 2
    auto c = blendtile(3, 3, 2); // right: off the map, frame 0
    Ttileblend::addblend(20, 1, 2);
    Ttileblend::ini(1);
    EXPECT_EQ(a->img, nullptr);
    EXPECT_EQ(mapmod.at(0, 0), 0);
    ASSERT_TRUE(b->img);
    ASSERT_TRUE(c->img);
    EXPECT_EQ(tileblendlist.size(), 2u); // the earlier cache went first
    // Without clearing, the cached blends stay and are shared.
    const auto kept = b->img;
    Ttileblend::ini(0);
    EXPECT_EQ(b->img, kept);
    EXPECT_EQ(tileblendlist.size(), 2u);
}

// The cache holds at most maxtileblends images between two map loads; a tile
// needing one more draws no blend, while cached ones are still shared.
TEST_F(TileFx, BlendCacheIsCapped) {
    halfgradients();
    int made = 0;
    for (int g = 0; g < blendgradients && made < maxtileblends; ++g)
        for (int t1 = 0; t1 < tiles && made < maxtileblends; ++t1)
            for (int t2 = 0; t2 < tiles && made < maxtileblends; ++t2, ++made)
                ASSERT_TRUE(Ttileblend::addblend(g, t1, t2)) << made;
    ASSERT_EQ(tileblendlist.size(), static_cast<size_t>(maxtileblends));
    EXPECT_EQ(Ttileblend::addblend(blendgradients - 1, tiles - 1, tiles - 1), nullptr);
    EXPECT_TRUE(Ttileblend::addblend(0, 1, 2));
    EXPECT_EQ(tileblendlist.size(), static_cast<size_t>(maxtileblends));

    newmap(1, 1, tiles - 1);
    mapframe.at(1, 0) = tiles - 2;
    auto d = blendtile(0, 0, 2 + 8 * 4); // gradient 34, right
    Ttileblend::updatetile(0, 0);
    EXPECT_EQ(d->img, nullptr);
    EXPECT_EQ(mapmod.at(0, 0), modkind_blend);

    // The next map starts with an empty cache.
    Ttileblend::ini(1);
    EXPECT_TRUE(d->img);
    EXPECT_EQ(tileblendlist.size(), 1u);
}

} // namespace
} // namespace fw::testing
