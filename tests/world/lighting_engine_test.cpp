// The tile-lighting engine's numbers: the ray table, light falloff, stripes,
// rooms, shadows, the screen buffer and the frame step.
#include "world/lighting/slengine.h"

#include "world/lighting_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace fw {
namespace {

using namespace lighttest;

// Frees an engine object at the end of a test.
struct Deleter {
    // Tests that hand a light or stripe to a Remove call release it from its Own first, so this
    // deleter does not run on the same object again.
    void operator()(SLObject* o) const { SL_DeleteObject(o); }
};
template <class T> using Own = std::unique_ptr<T, Deleter>;

// Init puts the room's light and shadow into the shared tables at once. Freeing the object is not
// what the tests rely on to take them out: they call Clear first and then check the tables.
Own<CPPRoomBlock> room(int x, int y, int w, int h, int height, int r, int g, int b, int edges) {
    Own<CPPRoomBlock> rb(SL_CreateRoomBlock());
    rb->Init(x, y, w, h, height, r, g, b, edges);
    return rb;
}

// Init just stores the values; the light reaches the tables in Calculate. A test that needs a
// light switched off before it is computed therefore makes its own instead of calling this.
Own<CPPLightSource> light(int x, int y, int radius, int r, int g, int b, int from, int to) {
    Own<CPPLightSource> l(SL_CreateLightSource());
    l->Init(x, y, radius, r, g, b, from, to);
    l->Calculate();
    return l;
}

TEST(LightingRayTable, EveryOffsetOfTheDiscBelongsToExactlyOneEntry) {
    freshengine(10, 10, 8, 4);
    // Offsets run from -c to c, so adding c turns them into indexes from 0 to side - 1.
    constexpr int side = 2 * sl::raySteps - 1, c = sl::raySteps - 1;
    std::vector<int> owners(size_t(side) * side, 0);
    for (int a = 0; a < 360; ++a)
        for (int r = 0; r < sl::raySteps; ++r)
            for (int k = 0; k < sl::raycellcount(a, r); ++k) {
                sl::RayPoint p = sl::raycell(a, r, k);
                // These assertions stop the test before an offset out of range could write outside
                // owners.
                ASSERT_LT(std::abs(p.dx), sl::raySteps);
                ASSERT_LT(std::abs(p.dy), sl::raySteps);
                ++owners[size_t(p.dx + c) * side + size_t(p.dy + c)];
            }
    for (int dx = -c; dx <= c; ++dx)
        for (int dy = -c; dy <= c; ++dy) {
            int n = owners[size_t(dx + c) * side + size_t(dy + c)];
            // The corners of the square lie beyond the rays' reach and may have no owner, so here
            // just a second owner is wrong. Two owners would make one light add its amount to a
            // cell twice.
            EXPECT_LE(n, 1) << dx << "," << dy;
            // The sweep leaves no gap inside the disc.
            if (dx * dx + dy * dy < 296 * 296) {
                EXPECT_EQ(n, 1) << dx << "," << dy;
            }
        }
    // The centre belongs to degree 0, step 0; ray points follow the angle.
    EXPECT_EQ(sl::raycellcount(0, 0), 1);
    // Each degree starts at the centre, but the cell is already owned by degree 0, so the later
    // degrees have no cell at step 0.
    EXPECT_EQ(sl::raycellcount(90, 0), 0);
    // Degree 90 points down the y axis and degree 180 towards smaller x, so angles turn from +x to
    // +y.
    EXPECT_EQ(sl::raypoint(90, 10).dx, 0);
    EXPECT_EQ(sl::raypoint(90, 10).dy, 10);
    EXPECT_EQ(sl::raypoint(180, 7).dx, -7);
}

TEST(LightingRayTable, IsMadeOnceByTheFirstLightAfterStartUp) {
    // Start-up leaves it to the first light: lighting is off by default.
    freshengine(20, 20, 8, 4);
    EXPECT_FALSE(sl::raytableready());
    EXPECT_EQ(sl::raytablebuilds(), 0);
    {
        // Lighting switched on later: the first light makes it and is lit.
        auto rb = room(0, 0, 20, 20, 0, 0, 0, 0, 0);
        Own<CPPLightSource> first = light(5 * 32 + 16, 5 * 32 + 16, 150, 255, 255, 255, 0, 359);
        EXPECT_TRUE(sl::raytableready());
        EXPECT_GT(first->cellCount(), 0);
        Own<CPPLightSource> second = light(12 * 32 + 16, 9 * 32 + 16, 150, 255, 255, 255, 0, 359);
        // Computing an existing light again and making a second one both use the table already
        // there, so the build count stays at 1.
        first->Calculate();
        EXPECT_GT(second->cellCount(), 0);
        EXPECT_EQ(sl::raytablebuilds(), 1);
        // The lights are taken out before their room is cleared, the order used throughout these
        // tests: what a light adds depends on the rooms it shines in.
        SL_LightSourceRemove(first.release());
        SL_LightSourceRemove(second.release());
        rb->Clear(1);
    }
    // A new map keeps the table; only the engine's reset lets it go.
    SL_InitBuffer(30, 30, 4, 2);
    Own<CPPLightSource> third = light(5 * 32 + 16, 5 * 32 + 16, 150, 255, 255, 255, 0, 359);
    EXPECT_EQ(sl::raytablebuilds(), 1);
    // Without start-up there is no table and no light.
    third.reset();
    // The last light is freed before the reset, so no engine object outlives the state it was
    // computed in.
    resetprocess();
    SL_InitBuffer(20, 20, 8, 4);
    Own<CPPLightSource> unlit = light(5 * 32 + 16, 5 * 32 + 16, 150, 255, 255, 255, 0, 359);
    EXPECT_FALSE(sl::raytableready());
    EXPECT_EQ(unlit->cellCount(), 0);
}

TEST(LightingEngine, FrameStepComposesAtMostEveryFrameSkippingCalls) {
    freshengine(10, 10, 8, 4);
    SL_SetFrameSkipping(2);
    // With skipping at 2 and the counter at 0, the first call is too early and the second
    // composes. Composing uses up the dirty flag, so the next two calls return 0 although one of
    // them is due.
    sl::frameCounter = 0;
    sl::dirty = 1;
    EXPECT_EQ(SL_UpdateBuffer(), 0);
    EXPECT_EQ(SL_UpdateBuffer(), 1);
    EXPECT_EQ(SL_UpdateBuffer(), 0);
    EXPECT_EQ(SL_UpdateBuffer(), 0);
    // Right after set-up the first call composes.
    SL_InitBuffer(10, 10, 8, 4);
    EXPECT_EQ(SL_UpdateBuffer(), 1);
    // Skipping values of 0 and 1 mean the same: each call composes as long as something is dirty.
    for (int skip : {0, 1}) {
        SL_SetFrameSkipping(skip);
        for (int i = 0; i < 3; ++i) {
            SL_SetBufferFow(0); // sets dirty even when unchanged
            EXPECT_EQ(SL_UpdateBuffer(), 1);
        }
        // Nothing was marked dirty since the last compose, so even without skipping there is no
        // work.
        EXPECT_EQ(SL_UpdateBuffer(), 0);
    }
}

TEST(LightingEngine, LightFallsOffLinearlyWithTheStep) {
    // Colour 200, 8 pixels per cell, radius 80: step r gets 200 - trunc(r x 25.5).
    freshengine(10, 10, 8, 4);
    // A light adds nothing outside rooms, so a room covers the map. Its black ambient colour
    // leaves the light's own amounts as the whole content of the buffer.
    auto rb = room(0, 0, 10, 10, 0, 0, 0, 0, 0);
    auto l = light(160, 160, 80, 200, 200, 200, 0, 359);
    const int lx = 20, ly = 20;
    int lit = 0;
    for (int a = 0; a < 360; ++a)
        for (int r = 0; r < 10; ++r)
            for (int k = 0; k < sl::raycellcount(a, r); ++k) {
                // Each cell has a single owner in the ray table, so its value is one step's amount
                // and not a sum over several rays.
                sl::RayPoint p = sl::raycell(a, r, k);
                // Step 7 gives 200 - 178 = 22 and step 8 gives 200 - 204, which is cut to 0. The
                // two checks after the loop look at just these steps.
                int want = std::max(0, 200 - int(r * 25.5));
                EXPECT_EQ(sl::lightbuffer(lx + p.dx, ly + p.dy, 0), want) << a << " " << r;
                EXPECT_EQ(sl::lightbuffer(lx + p.dx, ly + p.dy, 2), want);
                // Cells where nothing is left do not count, so cellCount has to match the lit
                // cells and not the full reach of ten steps.
                if (want > 0) ++lit;
            }
    EXPECT_EQ(sl::lightbuffer(lx + 7, ly, 1), 22);
    EXPECT_EQ(sl::lightbuffer(lx + 8, ly, 1), 0);
    EXPECT_EQ(int(l->cellCount()), lit);
    SL_LightSourceRemove(l.release());
    rb->Clear(1);
    EXPECT_TRUE(tableszero());
}

TEST(LightingEngine, TilePassAddsTheDistanceFalloffToTileLight) {
    freshengine(10, 10, 8, 4);
    auto rb = room(0, 0, 10, 10, 0, 0, 0, 0, 0);
    // Pixel 176 is the middle of tile 5, which spans 160 to 191. The distance is taken to a tile's
    // top left corner, so tile (6, 5), whose corner is at 192, is as near as the light's own tile.
    auto l = light(176, 176, 100, 255, 255, 255, 0, 359);
    // d = sqrt(16^2 + 16^2) to the tile's corner: 255 - 22.63 x 2.55.
    EXPECT_EQ(sl::tilelight(5, 5), 197);
    EXPECT_EQ(sl::tilelight(6, 5), 197);
    // d = sqrt(48^2 + 16^2).
    EXPECT_EQ(sl::tilelight(4, 5), 125);
    SL_LightSourceRemove(l.release());
    // Removing the light has to undo the tile pass too, not just the fine light buffer.
    EXPECT_EQ(sl::tilelight(5, 5), 0);
    rb->Clear(1);
}

TEST(LightingEngine, LightsAddNothingOnAWallOutsideRoomsOrSwitchedOff) {
    freshengine(10, 10, 4, 4);
    // The room covers tile columns 0 to 4, so the second light, in column 7, stands outside it.
    auto rb = room(0, 0, 5, 10, 0, 10, 10, 10, 0);
    const Snapshot base = snapshot();
    SL_SetTile(2, 2, 1);
    {
        // These lights are freed at the end of the block without a Remove call. That leaves
        // nothing behind because, as the snapshot shows, they added nothing.
        auto onwall = light(2 * 32 + 16, 2 * 32 + 16, 100, 255, 0, 0, 0, 359);
        auto outside = light(7 * 32 + 16, 2 * 32 + 16, 100, 255, 0, 0, 0, 359);
        auto off = std::unique_ptr<CPPLightSource, Deleter>(SL_CreateLightSource());
        off->Init(3 * 32 + 16, 6 * 32 + 16, 100, 255, 0, 0, 0, 359);
        // The state has to change before Calculate; a light computed while on would already have
        // filled the tables.
        off->SetState(0);
        off->Calculate();
        EXPECT_EQ(onwall->cellCount() + outside->cellCount() + off->cellCount(), 0);
        EXPECT_EQ(onwall->tileCount() + outside->tileCount() + off->tileCount(), 0u);
        EXPECT_TRUE(snapshot() == base);
    }
    SL_SetTile(2, 2, 0);
    rb->Clear(1);
}

TEST(LightingEngine, OneDegreeLightsItsCellsButNoTiles) {
    freshengine(10, 10, 8, 4);
    auto rb = room(0, 0, 10, 10, 0, 0, 0, 0, 0);
    // From 0 to 0 is a range of one degree, since both ends are included. It runs along +x from
    // cell 10 in row 22.
    auto l = light(80, 176, 200, 255, 255, 255, 0, 0);
    EXPECT_GT(l->cellCount(), 0);
    EXPECT_EQ(l->tileCount(), 0u);
    // Step 5 is 40 pixels out: 255 - 40 x 255 / 200 = 204.
    EXPECT_EQ(sl::lightbuffer(10 + 5, 22, 0), 255 - 5 * 8 * 255 / 200);
    SL_LightSourceRemove(l.release());
    rb->Clear(1);
}

TEST(LightingEngine, TallTilesStopLightAndLowOnesDoNot) {
    struct Case {
        int height;
        bool lit;
    };
    // Light stops at a height of 20 and passes at 19; the other two heights lie far to either side
    // of that limit.
    for (Case c : {Case{20, false}, Case{19, true}, Case{300, false}, Case{0, true}}) {
        freshengine(10, 10, 8, 4);
        auto rb = room(0, 0, 10, 10, 0, 0, 0, 0, 0);
        // Height belongs to the tile type, so this changes each tile of type 1 and has to be in
        // place before the light is computed.
        SL_SetTileHeight(1, c.height);
        SL_SetTile(4, 5, 1); // cells x 16..19 of row 22
        auto l = light(80, 176, 200, 255, 255, 255, 0, 0);
        // The light starts in cell 10, so step 5 is the last cell before the tile and keeps 204
        // whatever the height. Step 6 is the first cell on the tile: 255 - 61 = 194 when light
        // passes, otherwise 0.
        EXPECT_EQ(sl::lightbuffer(15, 22, 0), 255 - 5 * 8 * 255 / 200) << c.height;
        EXPECT_EQ(sl::lightbuffer(16, 22, 0), c.lit ? 255 - 6 * 8 * 255 / 200 : 0) << c.height;
        SL_LightSourceRemove(l.release());
        rb->Clear(1);
        SL_SetTile(4, 5, 0);
    }
}

TEST(LightingEngine, StripesFadeLinearlyFromTheirBrightEdge) {
    struct Case {
        int direction;
        bool rows;
        int values[4];
    };
    // Four cells cross the stripe, so each step is 200 / 4 = 50. The side at the fading end
    // reaches 0 while the bright edge keeps the full 200 or 150, depending on the direction. A
    // direction past 3 lights nothing.
    const Case cases[] = {{0, true, {150, 100, 50, 0}},
                          {1, false, {50, 100, 150, 200}},
                          {2, true, {50, 100, 150, 200}},
                          {3, false, {150, 100, 50, 0}},
                          {4, true, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        freshengine(4, 4, 8, 4); // 4 cells per tile
        Own<CPPLightStripe> s(SL_CreateLightStripe());
        s->Init(1, 1, 1, 1, c.direction, 200, 0, 7);
        // All 16 cells count, even the line whose value is 0; a light source, by contrast, counts
        // just the cells it brightens.
        EXPECT_EQ(s->cellCount(), c.direction <= 3 ? 16 : 0);
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) {
                // Directions 0 and 2 fade from row to row, 1 and 3 from column to column, so the
                // index comes from y or from x.
                int line = c.rows ? b : a;
                EXPECT_EQ(sl::lightbuffer(4 + a, 4 + b, 0), c.values[line]) << c.direction;
                EXPECT_EQ(sl::lightbuffer(4 + a, 4 + b, 1), 0);
                // Each channel fades in the same proportion and is cut to a whole number: blue 7
                // at 150 of 200 is 5.25, stored as 5.
                EXPECT_EQ(sl::lightbuffer(4 + a, 4 + b, 2), 7 * c.values[line] / 200);
            }
        EXPECT_EQ(sl::lightbuffer(3, 4, 0), 0);
        SL_LightStripeRemove(s.release());
        EXPECT_TRUE(tableszero());
    }
}

TEST(LightingEngine, AStripeMovedOutOfTheViewStillRecomposesIt) {
    freshengine(60, 60, 8, 4);
    Own<CPPLightStripe> s(SL_CreateLightStripe());
    s->Init(2, 2, 3, 3, 0, 100, 100, 100);
    // The flag is cleared by hand so that a 1 afterwards can come from nothing but Reinit.
    sl::dirty = 0;
    s->Reinit(40, 40, 3, 3, 0, 100, 100, 100); // far from the view at (0, 0)
    // The new place is off screen, but the old one was in view and still shows the stripe until
    // the screen is composed again.
    EXPECT_EQ(sl::dirty, 1);
    sl::dirty = 0;
    s->Reinit(45, 45, 3, 3, 0, 100, 100, 100);
    // Neither the old place nor the new one is in view, so no frame is spent on it.
    EXPECT_EQ(sl::dirty, 0);
    SL_LightStripeRemove(s.release());
    EXPECT_TRUE(tableszero());
}

TEST(LightingEngine, RoomAddsAmbientWeightsAndLightThenClearRestores) {
    freshengine(12, 12, 4, 2);
    SL_SetTile(8, 8, 1);
    SL_SetTile(9, 3, 2);
    auto other = room(6, 6, 4, 4, 64, 5, 6, 7, 1);
    auto l = light(7 * 32 + 5, 7 * 32 + 9, 150, 200, 100, 50, 0, 359);
    // The tables already hold another room and a light at this point. Clear must therefore take
    // out exactly the room's own share; setting its cells to zero would fail the comparison.
    const Snapshot before = snapshot();
    Own<CPPRoomBlock> rb(SL_CreateRoomBlock());
    rb->Init(1, 1, 4, 3, 100, 30, 60, 90, 1);
    // At 4 pixels per cell a tile is 8 cells wide. The room spans tiles 1 to 4 across and 1 to 3
    // down, so its last cell is (39, 31) and cell 40 already lies outside.
    EXPECT_EQ(sl::lightbuffer(1 * 8, 1 * 8, 1), 60);
    EXPECT_EQ(sl::lightbuffer(5 * 8 - 1, 4 * 8 - 1, 2), 90);
    EXPECT_EQ(sl::lightbuffer(5 * 8, 1 * 8, 2), 0);
    EXPECT_EQ(sl::tilelit(1, 1), 1); // edge
    EXPECT_EQ(sl::tilelit(2, 2), 2); // inner
    EXPECT_EQ(sl::tilelight(2, 2), 60);
    EXPECT_GT(rb->cellCount(), 0);
    EXPECT_FALSE(snapshot() == before);
    rb->Clear(1);
    EXPECT_TRUE(snapshot() == before);
    // Light only, twice, then the shadow with it.
    rb->Calculate(0);
    // The room is computed again without a Clear between. A second Calculate that added its light
    // on top of the first would leave a remainder after the calls below.
    rb->Calculate(1);
    rb->Clear(0);
    rb->Clear(1);
    EXPECT_TRUE(snapshot() == before);
    SL_LightSourceRemove(l.release());
    other->Clear(1);
}

TEST(LightingEngine, RoofShadowStopsAtTheFirstTileInAnyRoom) {
    for (bool blocker : {false, true}) {
        freshengine(10, 10, 8, 4); // 8 sub-cells per tile
        // Declared outside the if so that the blocking room lives until it is cleared at the end
        // of the pass.
        Own<CPPRoomBlock> b;
        // The blocker is one tile wide at column 5, which is sub-cells 40 to 47, and has height 0,
        // so it stops the shadow without casting one.
        if (blocker) b = room(5, 0, 1, 10, 0, 0, 0, 0, 0);
        auto rb = room(1, 1, 2, 2, 300, 0, 0, 0, 0);
        int beyond = 0, before = 0;
        for (int x = 0; x < sl::shadowW; ++x)
            for (int y = 0; y < sl::shadowH; ++y) {
                // Sub-cells 32 to 39 are tile column 4, just before the blocker; from 40 on the
                // shadow has to get past it. Shadow in the first band shows that the roof does
                // cast in both passes.
                if (x >= 40)
                    beyond += sl::shadowgrid(x, y);
                else if (x >= 32)
                    before += sl::shadowgrid(x, y);
            }
        EXPECT_GT(before, 0);
        if (blocker) {
            EXPECT_EQ(beyond, 0);
        } else {
            EXPECT_GT(beyond, 0);
        }
        // The roof casts nothing into its own room.
        for (int x = 8; x < 24; ++x)
            for (int y = 8; y < 24; ++y) EXPECT_EQ(sl::shadowgrid(x, y), 0);
        rb->Clear(1);
        if (b) b->Clear(1);
        EXPECT_TRUE(tableszero());
    }
}

TEST(LightingEngine, TileShadowLengthCountsInPixels) {
    struct Case {
        int sdiv, height, perray, rays;
    };
    // A wall of 300 at 1 px casts 65 rays of 299 sub-cells: 19435 in all.
    for (Case c : {Case{1, 25, 24, 65}, Case{2, 25, 12, 33}, Case{4, 25, 6, 17}, Case{1, 300, 299, 65}}) {
        freshengine(20, 20, 8, c.sdiv);
        SL_SetTileHeight(1, c.height);
        Own<CPPTile> t(SL_CreateTile());
        t->Reset();
        SL_SetTile(3, 3, 1);
        t->Calculate(3, 3, 1);
        EXPECT_EQ(t->cellCount(), int64_t(c.perray) * c.rays) << c.sdiv;
        // The tile itself and the floor neighbours come first in the list.
        EXPECT_EQ(SL_GetUpdateEntry(1), 3);
        EXPECT_EQ(SL_GetUpdateEntry(2), 3);
        EXPECT_EQ(SL_GetUpdateEntry(3), 2);
        EXPECT_EQ(SL_GetUpdateEntry(4), 2);
        EXPECT_TRUE(t->touched(4, 4));
        // Tile (2, 2) is in the update list as a neighbour but has no shadow on it; touched speaks
        // of the shadow alone.
        EXPECT_FALSE(t->touched(2, 2));
        SL_SetTile(3, 3, 0);
        // Computing the tile as type 0 takes the old shadow out of the grid and puts none in its
        // place, so no separate Clear is needed.
        t->Calculate(3, 3, 0);
        EXPECT_EQ(t->cellCount(), 0);
        EXPECT_TRUE(tableszero());
    }
}

TEST(LightingEngine, SunAlongXMarksOneRowPerRay) {
    freshengine(10, 10, 8, 1);
    // Angles wrap at a full turn, so 360 is stored as 0 and the sun's direction lies exactly along
    // +x.
    SL_SetDaylightAngle(360); // same as 0
    EXPECT_EQ(sl::daylightAngle, 0);
    Own<CPPTile> t(SL_CreateTile());
    t->Reset();
    SL_SetTile(2, 2, 1);
    t->Calculate(2, 2, 1);
    // The wall covers pixels 64 to 95. Its 24 sub-cells of shadow run from 96 to 119 in row 70, so
    // 119 is marked while 120 and the wall's own edge at 95 are not.
    EXPECT_EQ(sl::shadowgrid(96 + 23, 70), 1);
    EXPECT_EQ(sl::shadowgrid(96 + 24, 70), 0);
    EXPECT_EQ(sl::shadowgrid(95, 70), 0);
    t->Clear();
    EXPECT_TRUE(tableszero());
}

TEST(LightingEngine, UpdateListGrowsPastNinetyNineTiles) {
    freshengine(100, 100, 8, 4);
    auto rb = room(0, 0, 60, 1, 300, 0, 0, 0, 0);
    // The list is one shared by the engine and refilled by each calculation, so the count is read
    // before anything else is computed.
    const int count = SL_GetUpdateEntry(0);
    EXPECT_GT(count, 99);
    int touched = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y) touched += rb->touched(x, y);
    // For a room, unlike a tile, the list names just what the shadow touches, so the count can be
    // compared with a walk over the whole map.
    EXPECT_EQ(count, touched);
    for (int k = 1; k <= count; ++k)
        EXPECT_TRUE(rb->touched(SL_GetUpdateEntry(2 * k - 1), SL_GetUpdateEntry(2 * k)));
    // Tall walls list their long shadows too.
    SL_SetTileHeight(1, 300);
    Own<CPPTile> t(SL_CreateTile());
    t->Reset();
    SL_SetTile(50, 50, 1);
    t->Calculate(50, 50, 1);
    EXPECT_EQ(t->cellCount(), 17 * 74); // (300 - 4) / 4 sub-cells on each of 17 rays
    rb->Clear(1);
    t->Clear();
    EXPECT_TRUE(tableszero());
}

TEST(LightingEngine, AShorterShadowStillListsTheOldShadowsTiles) {
    freshengine(20, 20, 8, 1);
    SL_SetTileHeight(1, 300);
    Own<CPPTile> t(SL_CreateTile());
    t->Reset();
    SL_SetTile(2, 2, 1);
    t->Calculate(2, 2, 1);
    // Checked with an assertion because the rest of the test means nothing unless the long shadow
    // really reached this tile.
    ASSERT_TRUE(t->touched(9, 5)); // far down the sun direction
    SL_SetTile(2, 2, 2);           // a wall becomes an obstacle: 15 px of shadow
    t->Calculate(2, 2, 2);
    EXPECT_FALSE(t->touched(9, 5));
    // The tile has lost its shadow, so its picture has to be made again. If the list held just the
    // new shadow's tiles, the old shadow would stay on screen there. The loop searches the x and y
    // pairs for it.
    bool listed = false;
    for (int k = 1; k <= SL_GetUpdateEntry(0); ++k)
        listed |= SL_GetUpdateEntry(2 * k - 1) == 9 && SL_GetUpdateEntry(2 * k) == 5;
    EXPECT_TRUE(listed);
    t->Clear();
    SL_SetTile(2, 2, 0);
    EXPECT_TRUE(tableszero());
}

TEST(LightingEngine, ValuesOutsideTheirRangesAreBroughtIntoIt) {
    freshengine(10, 10, 8, 4);
    {
        // Colours count as 0..255.
        auto rb = room(0, 0, 10, 10, 0, -50, 300, 100, 0);
        EXPECT_EQ(sl::lightbuffer(5, 5, 0), 0);
        EXPECT_EQ(sl::lightbuffer(5, 5, 1), 255);
        // Red 1000 counts as 255 and blue -7 as 0. On top of the room's 0, 255 and 100 this gives
        // 255, 510 and 100: the inputs are limited, but the sums in the buffer are not.
        auto a = light(160, 160, 100, 1000, 255, -7, 0, 359);
        EXPECT_EQ(sl::lightbuffer(20, 20, 0), 255);
        EXPECT_EQ(sl::lightbuffer(20, 20, 1), 255 + 255);
        EXPECT_EQ(sl::lightbuffer(20, 20, 2), 100);
        SL_LightSourceRemove(a.release());
        // A negative fog value darkens to black, not below.
        SL_SetBufferFow(-500);
        // Setting the fog value marks the buffer dirty without redrawing it, so the test composes
        // by hand before reading a colour.
        SL_ComposeBuffer();
        EXPECT_EQ(SL_BufferColor(20, 15), 0);
        SL_SetBufferFow(0);
        rb->Clear(1);
        EXPECT_TRUE(tableszero());
    }
    SL_SetDaylightTransparency(999);
    EXPECT_EQ(sl::daylightTransparency, 255);
    SL_SetDaylightTransparency(-3);
    EXPECT_EQ(sl::daylightTransparency, 0);
    SL_SetDaylightAngle(-30);
    EXPECT_EQ(sl::daylightAngle, 330);
    SL_SetDaylightAngle(INT_MIN);
    // INT_MIN leaves a remainder of -128 when divided by 360, and adding one turn gives 232.
    // Negating INT_MIN instead would overflow.
    EXPECT_EQ(sl::daylightAngle, 232);
    // Setters given an index out of range are ignored, so there is nothing to compare; the getters
    // below answer 0 for such indexes.
    SL_SetTileHeight(16, 5);
    SL_SetTileHeight(-1, 5);
    SL_SetTile(-1, 0, 1);
    SL_SetTile(0, 100, 1);
    EXPECT_EQ(SL_GetTileState(-1, 0), 0);
    EXPECT_EQ(SL_GetUpdateEntry(-1), 0);
    EXPECT_EQ(SL_GetUpdateEntry(1 << 30), 0);
    // Sizes and resolutions the tables are not built for.
    struct Case {
        int w, h, ldiv, sdiv, mapw, maph, wantl, wants;
    };
    // Map sides are brought into 0 to 100. Light detail of 0 becomes 2, 3 becomes 4 and 100
    // becomes 8; shadow detail of 0 or -1 becomes 1 and 3 becomes 4.
    for (Case c : {Case{0, 0, 0, 0, 0, 0, 2, 1}, Case{101, 500, 3, 3, 100, 100, 4, 4},
                   Case{-5, 7, 100, -1, 0, 7, 8, 1}, Case{100, 100, 2, 1, 100, 100, 2, 1}}) {
        SL_InitBuffer(c.w, c.h, c.ldiv, c.sdiv);
        EXPECT_EQ(sl::mapW, c.mapw);
        EXPECT_EQ(sl::mapH, c.maph);
        EXPECT_EQ(sl::lightDiv, c.wantl);
        EXPECT_EQ(sl::shadowDiv, c.wants);
        EXPECT_EQ(sl::lightW, c.mapw * 32 / c.wantl);
        EXPECT_EQ(sl::shadowH, c.maph * 32 / c.wants);
        // Composing and shading a tile have to work on a map of size 0 too, where tile (0, 0) does
        // not exist.
        SL_ComposeBuffer();
        SL_TileLight(0, 0);
    }
    SL_SetDaylightAngle(30);
}

TEST(LightingEngine, ManyOverlappingLightsSumPastSixteenBits) {
    freshengine(10, 10, 8, 4);
    auto rb = room(0, 0, 10, 10, 0, 1, 1, 1, 0);
    std::vector<Own<CPPLightSource>> lights;
    // Collects the whole screen as packed colours so that two states can be compared in one step.
    const auto screen = [] {
        SL_SetCamera(0, 0);
        SL_ComposeBuffer();
        std::vector<int> cells;
        for (int i = 0; i < sl::screenW; ++i)
            for (int j = 0; j < sl::screenH; ++j) cells.push_back(SL_BufferColor(i, j));
        return cells;
    };
    // 1 + 257 x 255 is 65536: nothing left in the low 16 bits.
    for (int i = 0; i < 257; ++i) lights.push_back(light(160, 160, 100, 255, 255, 255, 0, 359));
    EXPECT_EQ(sl::lightbuffer(20, 20, 0), 65536);
    // A sum cut to 16 bits would be 0 here and show the brightest spot as black.
    const std::vector<int> bright = screen();
    // Every lit cell is past 255 with 257 lights as with 300.
    for (int i = 257; i < 300; ++i) lights.push_back(light(160, 160, 100, 255, 255, 255, 0, 359));
    // 1 + 300 x 255 = 76501. The 43 added lights change the buffer but not the screen, where each
    // channel is already at its limit.
    EXPECT_EQ(sl::lightbuffer(20, 20, 0), 1 + 300 * 255);
    EXPECT_EQ(sl::tilelight(5, 5), 300 * 255 + 1); // on the tile's corner: d = 0
    EXPECT_EQ(screen(), bright);
    // Taking them out passes back below 16 bits.
    for (int i = 0; i < 299; ++i) SL_LightSourceRemove(lights[size_t(i)].release());
    // One light and the room are left, 256 in all. That comes out right after 299 removals just if
    // no addition or removal on the way was cut off.
    EXPECT_EQ(sl::lightbuffer(20, 20, 0), 1 + 255);
    SL_LightSourceRemove(lights.back().release());
    rb->Clear(1);
    EXPECT_TRUE(tableszero());
}

TEST(LightingEngine, ShadowCountsPastEightBitsStayExact) {
    freshengine(10, 10, 8, 4);
    std::vector<Own<CPPRoomBlock>> roofs;
    roofs.push_back(room(2, 2, 2, 2, 64, 0, 0, 0, 0));
    int sx = -1, sy = -1;
    // The outer loop also stops once sx is set, because the break leaves just the inner one.
    for (int x = 0; x < sl::shadowW && sx < 0; ++x)
        for (int y = 0; y < sl::shadowH; ++y)
            if (sl::shadowgrid(x, y) == 1) {
                sx = x;
                sy = y;
                break;
            }
    // Without a sub-cell shadowed exactly once, the counts below would index the grid with -1.
    ASSERT_GE(sx, 0);
    for (int i = 1; i < 300; ++i) roofs.push_back(room(2, 2, 2, 2, 64, 0, 0, 0, 0));
    EXPECT_EQ(sl::shadowgrid(sx, sy), 300);
    for (int i = 0; i < 299; ++i) roofs[size_t(i)]->Clear(1);
    // A count held at 255 would have dropped to 0 after 299 removals, and the shadow would vanish
    // while one roof still stands.
    EXPECT_EQ(sl::shadowgrid(sx, sy), 1);
    roofs.back()->Clear(1);
    EXPECT_TRUE(tableszero());
}

TEST(LightingEngine, ConesOfAnySpanOrRotationStayBounded) {
    struct Case {
        int from, to, eqfrom, eqto;
    };
    const int i127 = 117; // (INT_MAX - 10) mod 360
    // Each case pairs extreme angles with a plain range that must light the same cells. The start
    // is taken modulo 360, and a span longer than a turn is cut to 360: INT_MIN to INT_MAX becomes
    // 232 to 592.
    const Case cases[] = {
        {0, INT_MAX, 0, 360}, {INT_MIN, INT_MAX, 232, 592},      {INT_MAX - 10, INT_MAX, i127, i127 + 10},
        {-30, 30, 330, 390},  {-1000000000, -999999990, 80, 90}, // -1e9 mod 360 = 80
    };
    for (const Case& c : cases) {
        freshengine(10, 10, 8, 4);
        auto rb = room(0, 0, 10, 10, 0, 0, 0, 0, 0);
        const Snapshot empty = snapshot();
        auto a = light(160, 160, 120, 255, 128, 64, c.from, c.to);
        const Snapshot sa = snapshot();
        // The first light is removed before the second is made, so each snapshot holds one light
        // and the two can be compared directly.
        SL_LightSourceRemove(a.release());
        EXPECT_TRUE(snapshot() == empty);
        auto b = light(160, 160, 120, 255, 128, 64, c.eqfrom, c.eqto);
        EXPECT_TRUE(snapshot() == sa) << c.from << " " << c.to;
        SL_LightSourceRemove(b.release());
        rb->Clear(1);
    }
    // A reversed range lights nothing.
    freshengine(10, 10, 8, 4);
    auto rb = room(0, 0, 10, 10, 0, 0, 0, 0, 0);
    // The end minus the start does not fit an int here; a difference that wrapped round would look
    // like a small positive span and light something.
    auto r = light(160, 160, 120, 255, 128, 64, INT_MAX, INT_MIN);
    EXPECT_EQ(r->cellCount(), 0);
    EXPECT_EQ(r->tileCount(), 0u);
    rb->Clear(1);
}

// A light moved, turned, widened or recoloured, or whose rays a wall put up
// or taken down cuts or frees, leaves the tables and its cell count as a
// light made afresh with its new values does, whether or not it stayed in
// its buffer cell.
TEST(LightingEngine, ALightChangedInPlaceLeavesWhatALightMadeThereLeaves) {
    struct Values {
        int x, y, r, g, b, from, to;
        bool wall;
    };
    struct Case {
        const char* name;
        Values before, after;
    };
    // At 4 pixels per cell the start (160, 160) is cell (40, 40). Moving to (162, 161) stays in
    // it, while (170, 166) is cell (42, 41). The wall on tile (6, 5) lies just right of the light,
    // in the way of rays at small angles.
    const Case cases[] = {
        {"turned a little", {160, 160, 255, 128, 64, 0, 45, true}, {160, 160, 255, 128, 64, 3, 48, true}},
        {"turned past the wall", {160, 160, 255, 128, 64, 0, 90, true}, {160, 160, 255, 128, 64, 60, 150, true}},
        {"a wall put up", {160, 160, 255, 128, 64, 0, 90, false}, {160, 160, 255, 128, 64, 0, 90, true}},
        {"a wall taken down", {160, 160, 255, 128, 64, 0, 90, true}, {160, 160, 255, 128, 64, 5, 95, false}},
        {"moved within its cell", {160, 160, 255, 128, 64, 0, 45, true}, {162, 161, 255, 128, 64, 2, 47, true}},
        {"moved to another cell", {160, 160, 255, 128, 64, 0, 45, true}, {170, 166, 255, 128, 64, 0, 45, true}},
        {"recoloured", {160, 160, 255, 128, 64, 0, 90, true}, {160, 160, 40, 200, 90, 0, 90, true}},
        {"widened", {160, 160, 255, 128, 64, 20, 30, true}, {160, 160, 255, 128, 64, 0, 200, false}},
        {"narrowed", {160, 160, 255, 128, 64, 0, 200, false}, {160, 160, 255, 128, 64, 20, 30, true}},
        {"a circle turned", {160, 160, 255, 128, 64, 0, 359, false}, {160, 160, 255, 128, 64, 10, 369, true}},
        {"to a full circle", {160, 160, 255, 128, 64, 0, 359, true}, {160, 160, 255, 128, 64, 0, 360, true}},
        {"from a full circle", {160, 160, 255, 128, 64, 0, 360, true}, {160, 160, 255, 128, 64, 5, 300, true}},
    };
    for (const Case& c : cases) {
        freshengine(10, 10, 4, 4);
        auto rb = room(0, 0, 10, 10, 0, 0, 0, 0, 0);
        // A height of 30 is above the limit of 20, so tiles of type 1 cut the rays.
        SL_SetTileHeight(1, 30);
        const Values& a = c.before;
        const Values& b = c.after;
        SL_SetTile(6, 5, a.wall ? 1 : 0);
        auto changed = light(a.x, a.y, 120, a.r, a.g, a.b, a.from, a.to);
        // The wall changes while the light still holds its old rays. The light is not told;
        // Calculate has to notice the difference by itself.
        SL_SetTile(6, 5, b.wall ? 1 : 0);
        // Three setters are followed by a single Calculate, which has to replace the old
        // contribution by one that reflects all the new values together.
        changed->Move(b.x, b.y);
        changed->SetAngle(b.from, b.to);
        changed->Color(b.r, b.g, b.b);
        changed->Calculate();
        const Snapshot moved = snapshot();
        const int64_t movedcells = changed->cellCount();
        SL_LightSourceRemove(changed.release());
        // The fresh light is made after the changed one is removed, over the same walls, so equal
        // snapshots mean that nothing of the old position, angle or colour was left behind.
        auto fresh = light(b.x, b.y, 120, b.r, b.g, b.b, b.from, b.to);
        EXPECT_TRUE(snapshot() == moved) << c.name;
        EXPECT_EQ(fresh->cellCount(), movedcells) << c.name;
        SL_LightSourceRemove(fresh.release());
        rb->Clear(1);
        SL_SetTile(6, 5, 0);
        EXPECT_TRUE(tableszero()) << c.name;
    }
}

// A light's rays, walked step by step from the ray table: each ray ends at
// the first step whose tile stops light (tall, or outside every room), at the
// first step past the buffer's outer cells, where the falloff leaves nothing,
// or at the light's reach; the buffer gains each lit step's amounts on its
// cells. The engine finds where rays end without walking every step, so this
// walks every step and compares, from places beside walls, rooms' edges and
// the buffer's edges, at every light detail.
TEST(LightingEngine, RaysEndWhereAStepByStepWalkEndsThem) {
    struct Case {
        const char* name;
        int ldiv, x, y, radius;
    };
    const Case cases[] = {
        {"open floor, finest", 2, 10 * 32 + 5, 9 * 32 + 27, 300},
        {"beside the left edge", 2, 5, 200, 150},
        {"beside the top edge", 2, 333, 4, 150},
        {"beside the right and bottom edges", 2, 20 * 32 - 3, 20 * 32 - 3, 300},
        {"at a tile's corner", 4, 7 * 32, 12 * 32, 300},
        {"beside a room's edge", 4, 15 * 32 + 30, 6 * 32 + 1, 200},
        {"short reach", 8, 3 * 32 + 16, 16 * 32 + 16, 40},
        {"coarsest, far reach", 8, 11 * 32 + 9, 6 * 32 + 30, 300},
    };
    for (const Case& c : cases) {
        freshengine(20, 20, c.ldiv, 4);
        // Rooms over most of the map, not its top right corner.
        auto r1 = room(0, 0, 14, 20, 0, 0, 0, 0, 0);
        auto r2 = room(14, 6, 6, 14, 0, 0, 0, 0, 0);
        // A fixed seed gives the same map in each run and for each case, so a failure can be
        // repeated. The arithmetic is unsigned, where overflow wraps by definition.
        uint32_t seed = 99;
        for (int tx = 0; tx < 20; ++tx)
            for (int ty = 0; ty < 20; ++ty) {
                seed = seed * 1103515245u + 12345u;
                const uint32_t v = (seed >> 16) % 100;
                // Out of 100 values, 12 give a wall, 8 an obstacle and the rest floor.
                SL_SetTile(tx, ty, v < 12 ? 1 : v < 20 ? 2 : 0);
            }
        const int ltx = c.x / 32, lty = c.y / 32;
        // The light's own tile is made floor, because a light standing on a wall adds nothing and
        // the case would compare zeros.
        SL_SetTile(ltx, lty, 0);
        const Snapshot before = snapshot();
        auto l = light(c.x, c.y, c.radius, 255, 128, 64, 0, 359);
        const Snapshot after = snapshot();

        const int div = sl::lightDiv, n = 32 / div, lx = c.x / div, ly = c.y / div;
        // The reach in steps is the radius in cells, limited by the length of the ray table:
        // radius 40 at 8 pixels per cell gives 5 steps.
        const int steps = std::min(c.radius / div, sl::raySteps);
        const int col[3] = {255, 128, 64};
        std::vector<int32_t> want(before.light.size(), 0);
        int64_t cells = 0;
        // Tells whether the tile under a light cell ends a ray. n is the number of cells along a
        // tile's side, so dividing by it turns a cell into a tile.
        const auto stops = [&](int px, int py) {
            const int tx = px / n, ty = py / n;
            return sl::tileheight(sl::tiletype(tx, ty)) >= 20 || sl::tilelit(tx, ty) == 0;
        };
        // The light's own cell must lie inside the outer cells, since the walk below does not
        // apply the border test to step 0.
        ASSERT_TRUE(1 < lx && lx < sl::lightW - 1 && 1 < ly && ly < sl::lightH - 1) << c.name;
        for (int a = 0; a <= 359; ++a) {
            int lit = 0;
            for (int r = 0; r < steps; ++r) {
                const int px = lx + sl::raypoint(a, r).dx, py = ly + sl::raypoint(a, r).dy;
                // The border is two cells wide at the left and top but one at the right and
                // bottom. Testing it before stops also keeps the tile lookup inside the map.
                if (r > 0 && (px < 2 || py < 2 || px >= sl::lightW - 1 || py >= sl::lightH - 1)) break;
                // 255 is the strongest of the three colours, so once it has run out no channel has
                // anything left.
                if (stops(px, py) || 255 - r * div * 255 / c.radius <= 0) break;
                // lit counts the steps that shine, so a ray stopped at step 0 keeps 0 and adds
                // nothing.
                lit = r + 1;
            }
            for (int r = 0; r < lit; ++r)
                for (int k = 0; k < sl::raycellcount(a, r); ++k) {
                    const int cx = lx + sl::raycell(a, r, k).dx, cy = ly + sl::raycell(a, r, k).dy;
                    // The border test looked at the ray's point alone. A step can own other cells
                    // beside that point, and near an edge some of them fall outside the buffer.
                    if (cx < 0 || cy < 0 || cx >= sl::lightW || cy >= sl::lightH) continue;
                    ++cells;
                    // The snapshot stores the buffer column by column with three channels per
                    // cell, hence x times the height plus y, times 3.
                    for (int ch = 0; ch < 3; ++ch)
                        want[(size_t(cx) * size_t(sl::lightH) + size_t(cy)) * 3 + size_t(ch)] +=
                            std::max(col[ch] - r * div * 255 / c.radius, 0);
                }
        }
        std::vector<int32_t> got(before.light.size());
        // The rooms' share is subtracted, leaving just what this light added.
        for (size_t i = 0; i < got.size(); ++i) got[i] = after.light[i] - before.light[i];
        EXPECT_TRUE(got == want) << c.name;
        EXPECT_EQ(l->cellCount(), cells) << c.name;
        // Guards against a case where both sides agree because nothing was lit.
        EXPECT_GT(cells, 0) << c.name;
        SL_LightSourceRemove(l.release());
        EXPECT_TRUE(snapshot().light == before.light) << c.name;
        r1->Clear(1);
        r2->Clear(1);
    }
}

TEST(LightingEngine, RoomsAndStripesOutsideTheMapAreClipped) {
    struct Case {
        int x, y, w, h;
        int64_t cells; // light-buffer cells inside a 10 x 10 map at 4 cells per tile
    };
    // Rectangles are cut to the map: x from -2 with width 4 leaves columns 0 and 1, so 2 x 1 x 16
    // = 32 cells. With INT_MAX as start or size, start plus size can pass the range of int and
    // must not wrap into the map.
    const Case cases[] = {
        {-5, -5, 3, 3, 0},
        {8, 8, 10, 10, 2 * 2 * 16},
        {-2, 3, 4, 1, 2 * 1 * 16},
        {0, 0, 0, 5, 0},
        {0, 0, -3, 5, 0},
        {0, 0, 5, 0, 0},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0},
        {-1, -1, INT_MAX, INT_MAX, 100 * 16},
        {INT_MAX, 0, 5, 5, 0},
        {0, INT_MAX, INT_MAX, INT_MAX, 0},
        {10, 0, 1, 10, 0},
    };
    for (const Case& c : cases) {
        freshengine(10, 10, 8, 4);
        Own<CPPRoomBlock> rb(SL_CreateRoomBlock());
        // Red is 1, so adding up the red channel counts the lit cells.
        rb->Init(c.x, c.y, c.w, c.h, 200, 1, 2, 3, 1);
        int64_t lit = 0;
        for (int x = 0; x < sl::lightW; ++x)
            for (int y = 0; y < sl::lightH; ++y) lit += sl::lightbuffer(x, y, 0);
        EXPECT_EQ(lit, c.cells) << c.x << " " << c.y << " " << c.w << " " << c.h;
        rb->Clear(1);
        EXPECT_TRUE(tableszero());

        Own<CPPLightStripe> s(SL_CreateLightStripe());
        s->Init(c.x, c.y, c.w, c.h, 2, 200, 0, 0);
        EXPECT_EQ(s->cellCount(), c.cells);
        // Swapping the axes and changing direction clips the same rectangle the other way round.
        // The removal must then take out the new cells, with nothing left of the first placement.
        s->Reinit(c.y, c.x, c.h, c.w, 1, 0, 200, 0);
        SL_LightStripeRemove(s.release());
        EXPECT_TRUE(tableszero());
    }
}

TEST(LightingEngine, TileShadowImage) {
    freshengine(6, 6, 8, 1);
    // No shadow and no solid neighbour: white everywhere.
    SL_TileLight(2, 2);
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) ASSERT_EQ(sl::tileshadowimage(i, j), 255);
    EXPECT_EQ(SL_TileColor(3, 4), 255 * 65536 + 255 * 256 + 255);
    // A solid tile leaves the last image as it was.
    SL_SetTile(4, 4, 1);
    // A mark no calculation put there: if the next call wrote anything at all, it would be gone.
    sl::tables.tileShadowImage[0][0] = 155;
    SL_TileLight(4, 4);
    EXPECT_EQ(SL_TileColor(0, 0), 155 * 65536 + 155 * 256 + 155);
    // The wall at (4, 4) darkens its neighbour's edge and shadows the tile
    // below-right of it.
    Own<CPPTile> t(SL_CreateTile());
    t->Reset();
    // The shadow has to be in the shadow grid before SL_TileLight reads it for the tiles around
    // the wall.
    t->Calculate(4, 4, 1);
    SL_TileLight(3, 4);
    // Column 31 of tile (3, 4) touches the wall at (4, 4) and column 0 is farthest from it. The
    // margin of 50 asks for a clear darkening, not a rounding difference.
    EXPECT_LT(sl::tileshadowimage(31, 16) + 50, sl::tileshadowimage(0, 16)); // dark next to the wall
    EXPECT_GE(sl::tileshadowimage(0, 16), 250);
    SL_TileLight(5, 5);
    // Row 4 lies near the wall's corner and row 28 farther down the same column, where the shadow
    // has thinned out.
    EXPECT_LT(sl::tileshadowimage(8, 4), sl::tileshadowimage(8, 28)); // in the wall's shadow
    t->Clear();
    SL_SetTile(4, 4, 0);
}

TEST(LightingEngine, AverageLightDividesByFiveEvenAtTheEdge) {
    freshengine(5, 5, 8, 4);
    // The average is the tile, a fixed 50 and the four neighbours, divided by 5. On a dark map
    // that is 50 / 5 = 10, and neighbours off the map count as 0 without changing the divisor.
    EXPECT_EQ(SL_AverageLight(0, 0), 10);
    sl::tables.tileLight[2][2] = 100;
    sl::tables.tileLight[1][2] = 20;
    sl::tables.tileLight[3][2] = 30;
    sl::tables.tileLight[2][1] = 40;
    sl::tables.tileLight[2][3] = 60;
    EXPECT_EQ(SL_AverageLight(2, 2), (100 + 50 + 20 + 30 + 40 + 60) / 5);
    // Of the neighbours of (1, 3), just (1, 2) with 20 and (2, 3) with 60 are lit: 130 / 5 = 26.
    EXPECT_EQ(SL_AverageLight(1, 3), (0 + 50 + 0 + 20 + 60 + 0) / 5);
    // These values were written straight into the table and belong to no light, so no Remove or
    // Clear would take them out.
    sl::tables.tileLight[2][2] = sl::tables.tileLight[1][2] = sl::tables.tileLight[3][2] = 0;
    sl::tables.tileLight[2][1] = sl::tables.tileLight[2][3] = 0;
}

TEST(LightingEngine, ScreenBufferIsWhiteOutsideRoomsAndTheLightInside) {
    freshengine(40, 40, 8, 4);
    SL_ComposeBuffer();
    // The last column and row are left out; the check covers just the cells before them.
    for (int i = 0; i < sl::screenW - 1; ++i)
        for (int j = 0; j < sl::screenH - 1; ++j) ASSERT_EQ(SL_BufferColor(i, j), 0xFFFFFF) << i << "," << j;
    // A large dark room over the view: its ambient colour after smoothing.
    auto rb = room(0, 0, 40, 40, 0, 255, 128, 0, 0);
    // The camera moves into the room so that the cell read below has room on all sides and
    // smoothing mixes in no white from outside.
    SL_SetCamera(320, 320);
    SL_ComposeBuffer();
    EXPECT_EQ(SL_BufferColor(40, 30), 255 * 65536 + 128 * 256);
    SL_SetBufferFow(75);
    SL_ComposeBuffer();
    // Fog adds 75 to each channel: red stays at its limit of 255, green becomes 128 + 75 = 203 and
    // blue 75.
    EXPECT_EQ(SL_BufferColor(40, 30), 255 * 65536 + 203 * 256 + 75);
    rb->Clear(1);
}

TEST(LightingEngine, LightSourceSettersFollowTheirRules) {
    freshengine(10, 10, 8, 4);
    Own<CPPLightSource> l(SL_CreateLightSource());
    // Init takes a place off the map as it is but brings the radius into 16 to 300, so 5 becomes
    // 16 and 400 becomes 300.
    l->Init(-1000, -1000, 5, 1, 2, 3, 0, 10);
    EXPECT_EQ(l->x, -1000);
    EXPECT_EQ(l->radius, 16);
    l->Init(50, 50, 400, 1, 2, 3, 0, 10);
    EXPECT_EQ(l->radius, 300);
    l->changed = 0;
    // A move with a coordinate of 0 or less is refused as a whole: neither x nor y is taken over,
    // and the light is not marked changed.
    l->Move(0, 60);
    l->Move(-5, -5);
    EXPECT_EQ(l->x, 50);
    EXPECT_EQ(l->changed, 0);
    l->Move(70, 80);
    EXPECT_EQ(l->y, 80);
    EXPECT_EQ(l->changed, 1);
    l->changed = 0;
    l->SetRadius(300);
    // SetRadius ignores a value that is too small instead of raising it as Init does, and its
    // limit is 15, not 16.
    l->SetRadius(14);
    EXPECT_EQ(l->radius, 300);
    l->SetRadius(15);
    EXPECT_EQ(l->radius, 15);
    l->changed = 0;
    l->Color(1, 2, 3);
    // Setting the same colour again still marks the light changed, while setting the same angles
    // does not.
    EXPECT_EQ(l->changed, 1);
    l->changed = 0;
    l->SetAngle(0, 10);
    EXPECT_EQ(l->changed, 0);
    l->SetState(0);
    // Switching off has to mark the light as changed, or its light would never be taken out of the
    // tables.
    EXPECT_EQ(l->changed, 1);
    l->changed = 0;
    l->Color(9, 9, 9);
    l->SetAngle(5, 6);
    EXPECT_EQ(l->changed, 0); // off: nothing to recompute
    SL_DeleteObject(nullptr);
}

TEST(LightingEngine, ReUpdateRecomputesNearTheViewOnly) {
    freshengine(40, 40, 8, 4);
    auto rb = room(0, 0, 10, 10, 0, 0, 0, 0, 0);
    Own<CPPLightSource> far(SL_CreateLightSource());
    far->Init(35 * 32, 35 * 32, 100, 255, 255, 255, 0, 359);
    far->ReUpdate();
    EXPECT_EQ(far->changed, 1); // stays changed until the view comes near
    Own<CPPLightSource> small(SL_CreateLightSource());
    small->Init(100, 100, 16, 255, 255, 255, 0, 359);
    // A radius of 16 is too small for ReUpdate to light it; TileCheck, given the light's own tile
    // (100 / 32 = 3), does.
    small->ReUpdate();
    EXPECT_EQ(small->cellCount(), 0);
    small->TileCheck(3, 3);
    EXPECT_GT(small->cellCount(), 0);
    Own<CPPLightSource> l(SL_CreateLightSource());
    l->Init(5 * 32, 5 * 32, 100, 255, 255, 255, 0, 359);
    sl::dirty = 0;
    l->ReUpdate();
    EXPECT_EQ(l->changed, 0);
    EXPECT_EQ(sl::dirty, 1);
    EXPECT_GT(l->cellCount(), 0);
    // Leaving the room takes its light off the screen as well.
    l->Move(20 * 32, 5 * 32);
    sl::dirty = 0;
    l->ReUpdate();
    EXPECT_EQ(l->cellCount(), 0);
    // No cell is lit now, but the old ones were on screen, so the frame has to be composed again
    // to remove them.
    EXPECT_EQ(sl::dirty, 1);
    SL_LightSourceRemove(l.release());
    SL_LightSourceRemove(small.release());
    SL_LightSourceRemove(far.release());
    rb->Clear(1);
    EXPECT_TRUE(tableszero());
}

} // namespace
} // namespace fw
