// The fog of war: the grid a player's view makes, its drawing and the
// visibility query.
#include "game/projectiles.h"
#include "mapfixture.h"

#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/sight.h"
#include "platform/gfx_fixture.h"
#include "world/fog.h"
#include "support/nonfinite.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace fw::testing {
namespace {

using cells = std::set<std::pair<int, int>>;


cells visible() {
    cells s;
    for (int gx = 0; gx < fowcols; ++gx)
        for (int gy = 0; gy < fowrows; ++gy)
            if (fowgrid[size_t(gx)][size_t(gy)] == 1) s.insert({gx, gy});
    return s;
}

cells block(int gx, int gy) {
    cells s;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            if (gx + i >= 0 && gx + i < fowcols && gy + j >= 0 && gy + j < fowrows)
                s.insert({gx + i, gy + j});
    return s;
}

class Fog : public MapFixture {
  protected:
    // Open floor of 40 x 30 tiles; the grid starts at tile (9, 6).
    void SetUp() override {
        MapFixture::SetUp();
        newmap(39, 29, 0);
        viewx = 320;
        viewy = 224;
        cfg::sv_fow = {1, 1};
    }

    static void paint(int x, int y, uint8_t frame) {
        mapframe.at(x, y) = frame;
        refreshtiles(1, 1, 1);
    }

    // A player on tile (tx, ty), standing near its centre on a multiple of 5.
    static Tpl at(int tx, int ty, float rot) {
        Tpl p;
        p.tilex = tx;
        p.tiley = ty;
        p.x = float(tx * 32 + 15);
        p.y = float(ty * 32 + 15);
        p.rot = rot;
        return p;
    }

    static void flare(float x, float y, int typ = 54) {
        Tpro& f = groundprojlist.make();
        f.typ = typ;
        f.x = x;
        f.y = y;
    }

    // The cells one ray on open ground marks: 6-pixel steps, at most 501.
    static void ray(cells& s, float ox, float oy, int ang) {
        const double rad = ang * std::numbers::pi / 180;
        float px = ox, py = oy;
        const int gx0 = viewx / 32 - 1, gy0 = viewy / 32 - 1;
        for (int i = 0; i < 501; ++i) {
            px = float(px + std::sin(rad) * 6);
            py = float(py - std::cos(rad) * 6);
            const int gx = int(px / 32) - gx0, gy = int(py / 32) - gy0;
            if (gx >= 0 && gx < fowcols && gy >= 0 && gy < fowrows) s.insert({gx, gy});
        }
    }
};

TEST_F(Fog, TheConeTurnsInStepsOfEightAndCastsRaysEverySixDegrees) {
    struct cone {
        float rot;
        int halfangle, first, last;
    };
    const cone cones[] = {
        {95, 60, 28, 148},   {-15, 60, -68, 52}, {0, 60, -60, 60},
        {7.9f, 60, -60, 60}, {8, 0, 8, 8},       {16, 5, 11, 17},
    };
    for (const cone& c : cones) {
        const Tpl p = at(20, 15, c.rot);
        updatefow(p, c.halfangle);
        cells want = block(11, 9);
        for (int a = c.first; a <= c.last; a += 6) ray(want, p.x, p.y, a);
        EXPECT_EQ(visible(), want) << "facing " << c.rot;
    }
}

TEST_F(Fog, TheBlockAroundThePlayerOnlyWhenItFitsTheGrid) {
    // Facing up, the rays never reach the row below the player; facing right,
    // never the column to his left: probe cells there show the block alone.
    struct place {
        int pgx, pgy;
        float rot;
        int probex, probey;
        bool seen;
    };
    const place places[] = {
        {0, 9, 0, 1, 10, false}, {1, 9, 0, 2, 10, true}, {21, 9, 0, 20, 10, false}, {20, 9, 0, 21, 10, true},
        {5, 0, 90, 4, 1, false}, {5, 1, 90, 4, 2, true}, {5, 18, 90, 4, 17, false}, {5, 17, 90, 4, 16, true},
    };
    for (const place& c : places) {
        updatefow(at(9 + c.pgx, 6 + c.pgy, c.rot), 60);
        EXPECT_EQ(fowgrid[size_t(c.probex)][size_t(c.probey)], c.seen ? 1 : 0) << c.pgx << "," << c.pgy;
        // The rays still leave from the player's own cell.
        EXPECT_EQ(fowgrid[size_t(c.pgx)][size_t(c.pgy)], 1);
    }
}

TEST_F(Fog, WallsEndRaysAndShowThemselvesOtherGroundDoesNot) {
    // One ray straight up from tile (20, 20); the grid reaches up to tile 6.
    struct ground {
        uint8_t frame;
        bool through;
    };
    const ground grounds[] = {{1, false}, {6, false}, {2, true}, {4, true}, {3, true}};
    for (const ground& g : grounds) {
        paint(20, 12, g.frame);
        updatefow(at(20, 20, 0), 0);
        EXPECT_EQ(fowgrid[11][12 - 6], 1) << int(g.frame);
        EXPECT_EQ(fowgrid[11][11 - 6], g.through ? 1 : 0) << int(g.frame);
        EXPECT_EQ(fowgrid[11][6 - 6], g.through ? 1 : 0) << int(g.frame);
    }
}

TEST_F(Fog, AWallInTheLastColumnOrRowEndsRaysAndRaysOffTheMapRunOn) {
    // A 13 x 13 map under a camera at 0: the grid shows tiles -1 to 20 across.
    newmap(12, 12, 0);
    viewx = viewy = 0;
    struct edge {
        bool column;
        uint8_t frame;
        bool beyond;
    };
    const edge edges[] = {{true, 1, false}, {true, 0, true}, {false, 1, false}, {false, 0, true}};
    for (const edge& e : edges) {
        mapframe.fill(0);
        for (int i = 0; i <= 12; ++i) (e.column ? mapframe.at(12, i) : mapframe.at(i, 12)) = e.frame;
        refreshtiles(1, 1, 1);
        if (e.column) {
            // Rays at 90, 96 and 102 degrees.
            updatefow(at(6, 6, 96), 6);
            EXPECT_EQ(fowgrid[13][7], 1);
            for (int gx = 14; gx < fowcols; ++gx) EXPECT_EQ(fowgrid[size_t(gx)][7], e.beyond ? 1 : 0) << gx;
        } else {
            // Rays at 180 and 186 degrees.
            updatefow(at(6, 6, 184), 4);
            EXPECT_EQ(fowgrid[7][13], 1);
            for (int gy = 14; gy < fowrows; ++gy) EXPECT_EQ(fowgrid[7][size_t(gy)], e.beyond ? 1 : 0) << gy;
        }
    }
}

TEST_F(Fog, FlaresLightTheirBlockInsideTheGrid) {
    // The player stands far off: neither his block nor his rays reach the grid.
    const Tpl far = at(3000, 15, 0);
    struct lit {
        float x, y;
        int typ;
        cells want;
    };
    const lit cases[] = {
        {20 * 32 + 5, 10 * 32 + 30, 54, block(11, 4)},
        {9 * 32, 6 * 32, 54, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {30 * 32 + 31, 24 * 32 + 31, 54, {{20, 17}, {21, 17}, {20, 18}, {21, 18}}},
        {8 * 32, 6 * 32, 54, {{0, 0}, {0, 1}}},
        {20 * 32, 10 * 32, 53, {}},
        {40 * 32, 10 * 32, 54, {}},
    };
    for (const lit& c : cases) {
        flare(c.x, c.y, c.typ);
        updatefow(far, 60);
        EXPECT_EQ(visible(), c.want) << c.x << "," << c.y;
        groundprojlist.freeall();
    }
}

TEST_F(Fog, HostileNumbersCastNoRaysAndMarkNothing) {
    // Facing up from tile (20, 15): with good numbers the rays add cells above the block.
    struct hostile {
        float rot, x, y;
        bool rays;
    };
    const float big = 3e9f;
    const hostile cases[] = {
        {0, 655, 495, true},    {nan, 655, 495, false},   {inf, 655, 495, false}, {-inf, 655, 495, false},
        {big, 655, 495, false}, {1e30f, 655, 495, false}, {0, nan, 495, false},   {0, 655, inf, false},
        {0, -big, 495, false},  {0, 655, big, false},     {1e9f, 655, 495, true},
    };
    for (const hostile& c : cases) {
        Tpl p = at(20, 15, c.rot);
        p.x = c.x;
        p.y = c.y;
        updatefow(p, 60);
        const cells got = visible();
        EXPECT_EQ(got.size() > 9, c.rays) << c.rot << " " << c.x << " " << c.y;
        for (const auto& cell : block(11, 9)) EXPECT_EQ(got.count(cell), 1u);
    }

    // Near the int limit a position still casts its rays.
    viewx = 2100000000 - 320;
    Tpl edge = at(0, 15, 0);
    edge.x = 2.1e9f;
    edge.tilex = 2100000000 / 32;
    updatefow(edge, 60);
    EXPECT_GT(visible().size(), 9u);
    viewx = 320;

    // Flares: the hostile ones mark nothing, a good one beside them still counts.
    for (float v : {nan, inf, -inf, big, -big, 1e38f}) {
        flare(v, 300);
        flare(300, v);
    }
    flare(20 * 32 + 5, 10 * 32 + 30);
    updatefow(at(3000, 15, 0), 60);
    EXPECT_EQ(visible(), block(11, 4));

    // Tiles and cameras at the int limits.
    const int lim[] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (int v : lim)
        for (int t : lim) {
            viewx = viewy = v;
            Tpl p = at(0, 0, 0);
            p.tilex = p.tiley = t;
            updatefow(p, 60);
            EXPECT_EQ(infow(t, t), 1);
            EXPECT_EQ(infow(v, v), 1);
        }
}

TEST_F(Fog, InfowAsksTheGridWhileTheFogIsInForce) {
    viewx = viewy = 0; // the grid starts at tile (-1, -1)
    clearfow();
    fowgrid[3][4] = 1;
    fowgrid[1][1] = 1; // tile (0, 0), where points just left of and above 0 fall too
    struct ask {
        int fow, x, y, want;
    };
    const ask asks[] = {
        {1, 2 * 32 + 5, 3 * 32 + 31, 0},
        {1, 3 * 32, 3 * 32, 1},
        {1, 1280 + 64, 960, 1},
        {1, -1280, -960, 1},
        {1, -31, -31, 0},
        {0, 1280 + 64, 960, 0},
        {0, 3 * 32, 3 * 32, 0},
    };
    for (const ask& a : asks) {
        cfg::sv_fow = {1, uint8_t(a.fow)};
        EXPECT_EQ(infow(a.x, a.y), a.want) << a.fow << " " << a.x << "," << a.y;
    }
    // The configured value does not count, only the one in force.
    cfg::sv_fow = {0, 1};
    EXPECT_EQ(infow(3 * 32, 3 * 32), 1);
    cfg::sv_fow = {1, 1};
    clearfow();
    EXPECT_EQ(infow(2 * 32 + 5, 3 * 32 + 31), 1);
}

// Drawing: a 128 x 128 window over white, a fog image whose frame m covers
// (m + 1) * 15 / 255, so that the drawn frame reads back from the brightness.
class FogDrawing : public Fog {
  protected:
    void SetUp() override {
        Fog::SetUp();
        ASSERT_TRUE(gfx::opengraphics(128, 128, false, "fog")) << gfx::graphicserror();
        gfx::setclscolor(255, 255, 255);
        gfx::cls();
        Pixmap pm(32 * 16, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32 * 16; ++x) pm.set(x, y, uint32_t((x / 32 + 1) * 15) << 24);
        fogmapimg = gfx::loadanimimage(pm, 32, 32, 0, 16, 0);
        ASSERT_TRUE(fogmapimg);
        viewx = viewy = 0; // cell g lies at screen (g - 1) * 32
        clearfow();
    }
    static Pixmap shot() { return gfx::grabpixmap(0, 0, 128, 128); }
    // The frame drawn over a cell, -1 for none.
    static int frameat(const Pixmap& pm, int gx, int gy) {
        const int r = int(rgbof(pm.get((gx - 1) * 32 + 16, (gy - 1) * 32 + 16)).r);
        return int(std::lround((255 - r) / 15.0)) - 1;
    }
};

TEST_F(FogDrawing, CornerMasksFadeTowardVisibleCells) {
    cfg::fowdetails = 1;
    cfg::fowalpha = 100;
    struct mask {
        cells seen;
        int gx, gy, frame;
    };
    const cells one = {{2, 2}};
    const mask masks[] = {
        {one, 3, 3, 1},
        {one, 1, 3, 2},
        {one, 3, 1, 4},
        {one, 1, 1, 8},
        {one, 3, 2, 5},
        {one, 2, 3, 3},
        {one, 2, 2, -1},
        {one, 4, 4, 0},
        {{{1, 2}, {3, 2}}, 2, 2, -1},
        {{{1, 2}, {3, 2}}, 2, 1, 12},
    };
    for (const mask& m : masks) {
        clearfow();
        for (const auto& [gx, gy] : m.seen) fowgrid[size_t(gx)][size_t(gy)] = 1;
        gfx::cls();
        drawfow();
        EXPECT_EQ(frameat(shot(), m.gx, m.gy), m.frame) << m.gx << "," << m.gy;
    }
    // Corners past the last column and row are never lit.
    EXPECT_EQ(fowcorners[22][5], 0);
    EXPECT_EQ(fowcorners[5][19], 0);
}

TEST_F(FogDrawing, PlainSquaresAtTheFogsAlphaAndNoneAtZero) {
    cfg::fowdetails = 0;
    viewx = 40; // the grid starts at tile 0; cell 2 lies at screen 24 .. 55
    fowgrid[2][1] = 1;
    struct look {
        int alpha, x, y, grey;
    };
    const look looks[] = {
        {50, 24, 5, 255},  {50, 55, 31, 255}, {50, 23, 5, 128}, {50, 56, 5, 128},   {50, 56, 31, 128},
        {50, 24, 32, 128}, {100, 56, 5, 0},   {0, 56, 5, 255},  {0, 100, 100, 255},
    };
    for (const look& l : looks) {
        cfg::fowalpha = uint8_t(l.alpha);
        gfx::cls();
        drawfow();
        EXPECT_TRUE(near(shot().get(l.x, l.y), {l.grey, l.grey, l.grey}))
            << l.alpha << ": " << l.x << "," << l.y;
    }
    // Without fog drawn the hidden cells still hide what stands there.
    EXPECT_EQ(infow(100, 100), 1);

    // Cameras at the int limits: the cells still land on the screen.
    cfg::fowalpha = 50;
    for (int v : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
        for (int details : {0, 1}) {
            viewx = viewy = v;
            cfg::fowdetails = uint8_t(details);
            clearfow();
            gfx::cls();
            drawfow();
            const int grey = details == 0 ? 128 : 247; // a square, or frame 0 of the test fog
            EXPECT_TRUE(near(shot().get(64, 64), {grey, grey, grey})) << v << " " << details;
        }
}

} // namespace
} // namespace fw::testing
