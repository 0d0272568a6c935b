// The lighting wrapper objects: lists, images, camera, tile changes and
// resolution changes, and a long random run that must leave every table
// empty. The memory a full-size map takes is measured by a benchmark.
#include "world/lighting/smartlighting.h"

#include "world/lighting_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <utility>
#include <vector>

namespace fw {
namespace {

using namespace lighttest;

// Each test starts with a 20 x 20 map at light division 8 and shadow division 4. A test that needs
// another size or detail calls start again, which resets the process first, so nothing carries
// over from the set-up.
class LightingWrappers : public ::testing::Test {
  protected:
    void SetUp() override { start(20, 20, 8, 4); }
    void TearDown() override { resetprocess(); }

    // The settings come before Initialize because freshsettings resets the process and would undo
    // a map built earlier. The tileLight table is zeroed after Initialize, since tableszero and
    // snapshot read it over the whole table and expect to see just what the test's objects add.
    static void start(int w, int h, int ldiv, int sdiv) {
        freshsettings();
        lighttiledetail = 1;
        TSmartLighting::Initialize(w, h, ldiv, sdiv);
        for (auto& col : sl::tables.tileLight)
            for (auto& v : col) v = 0;
    }

    // Returns a copy of the pixels, so a picture kept by a test stays as it was when the image is
    // rewritten later. The tile must lie on the map, as the image is used without a null check.
    static std::vector<uint32_t> tilepixels(int x, int y) { return lighttileimg(x, y)->pixels(0)->pixels; }
    static uint32_t tilepixel(int x, int y, int i, int j) { return lighttileimg(x, y)->pixels(0)->get(i, j); }
    static uint32_t bufferpixel(int x, int y) { return lightbufferimg->pixels(0)->get(x, y); }

    // A map with walls, two rooms, a stripe and two lights.
    static void scene() {
        // The walls stand before the rooms and lights are made, and the two calculations come
        // last, so light and shadow are worked out with everything in place. The wall runs along
        // row 5 from x 4 to 8, right below the first light on tile (5, 4), and the obstacle on
        // (14, 6) is right below the second light's tile (14, 5).
        for (int x = 4; x < 9; ++x) TSmartLighting::SetTile(x, 5, 1);
        TSmartLighting::SetTile(14, 6, 2);
        TSmartLighting::CreateRoomBlock(2, 2, 8, 6, 64, {40, 50, 60}, 1, 0);
        TSmartLighting::CreateRoomBlock(12, 3, 5, 5, 100, {10, 10, 10}, 0, 0);
        TSmartLighting::CreateLightStripe(3, 3, 4, 2, 1, {200, 100, 0});
        TSmartLighting::CreateLightSource(5 * 32 + 10, 4 * 32 + 7, 150, {255, 200, 100}, 0, 359);
        TSmartLighting::CreateLightSource(14 * 32, 5 * 32, 90, {100, 255, 100}, -30, 30);
        TSmartLighting::CalculateLightSources();
        TSmartLighting::UpdateDaylight();
    }
};

// The rule is angleFrom <= angleTo < angleFrom + 360, with neither of them negative. So -30 to 30
// becomes 330 to 390, and 90 to 10 becomes 90 to 370. From 400 to 10 the start stays at 400 and
// the end goes up by two turns to 730, as 370 would still lie below the start.
TEST_F(LightingWrappers, CreateLightSourceBringsTheAnglesIntoOrder) {
    struct Case {
        int from, to, wantfrom, wantto;
    };
    // The extreme values must be reduced without overflow. INT_MIN leaves a remainder of -128 on
    // division by 360, which gives 232, and INT_MAX leaves 127. With a start of -1, which becomes
    // 359, the end of 232 needs one more turn: 592.
    const Case cases[] = {
        {-30, 30, 330, 390},    {90, 10, 90, 370},       {0, 359, 0, 359},
        {400, 10, 400, 730},    {-360, 0, 0, 0},         {INT_MIN, INT_MIN, 232, 232},
        {INT_MAX, 0, 127, 360}, {-1, INT_MIN, 359, 592},
    };
    for (const Case& c : cases) {
        auto l = TSmartLighting::CreateLightSource(100, 100, 100, {1, 2, 3}, c.from, c.to);
        ASSERT_NE(l->CPPObject, nullptr);
        EXPECT_EQ(l->CPPObject->angleFrom, c.wantfrom) << c.from << " " << c.to;
        EXPECT_EQ(l->CPPObject->angleTo, c.wantto) << c.from << " " << c.to;
        EXPECT_GE(l->CPPObject->angleTo, l->CPPObject->angleFrom);
        // The difference is taken in 64 bits so that wrong angles near the ends of the int range
        // fail the check instead of overflowing in it.
        EXPECT_LT(int64_t(l->CPPObject->angleTo) - l->CPPObject->angleFrom, 360);
        EXPECT_EQ(l->CPPObject->state, 1);
        l->RemoveObject();
    }
    EXPECT_TRUE(lightsourcelist.empty());
}

TEST_F(LightingWrappers, CameraMovesTheBufferInWholeTiles) {
    // The position is cut down to a multiple of 32: 100 becomes 3 * 32 = 96 and 50 becomes 32.
    TSmartLighting::SetCamera(100, 50);
    EXPECT_EQ(lightcamx, 96);
    EXPECT_EQ(lightcamy, 32);
    EXPECT_EQ(lightredraw, 1);
    // Cleared by hand, so that the next check shows whether the second SetCamera raises it again.
    // (120, 60) is still on tile (3, 1), so it must not.
    lightredraw = 0;
    TSmartLighting::SetCamera(120, 60);
    EXPECT_EQ(lightredraw, 0);
    EXPECT_EQ(sl::camX, 96);
    EXPECT_EQ(sl::camY, 32);
    float x, y;
    lightbufferorigin(x, y);
    // The origin makes up for the part of a tile that the camera has moved, less one further tile:
    // 96 - 120 - 32 = -56 and 32 - 60 - 32 = -60.
    EXPECT_EQ(x, -56.0f);
    EXPECT_EQ(y, -60.0f);
    TSmartLighting::SetCamera(-50, 0);
    // Negative positions are cut towards zero: -50 / 32 is -1, which gives -32, where rounding
    // down would give -64.
    EXPECT_EQ(lightcamx, -32);
    EXPECT_EQ(lightredraw, 1);
}

TEST_F(LightingWrappers, SetTileUpdateWithTheSameTypeDoesNothing) {
    TSmartLighting::SetTileUpdate(5, 5, 1);
    const int count = SL_GetUpdateEntry(0);
    ASSERT_GT(count, 0);
    // A marker pixel that no calculation would produce here. It survives as long as the image of
    // tile (6, 6), next to the wall, is not rewritten.
    lighttileimg(6, 6)->lock(0)->set(3, 3, 0x12345678);
    TSmartLighting::SetTileUpdate(5, 5, 1);
    EXPECT_EQ(SL_GetUpdateEntry(0), count);
    EXPECT_EQ(tilepixel(6, 6, 3, 3), 0x12345678u);
    // A change rewrites the images of the tiles around.
    TSmartLighting::SetTileUpdate(5, 5, 0);
    // With the wall gone nothing shades the tile, so the rewritten image is white and the marker
    // has disappeared.
    EXPECT_EQ(tilepixel(6, 6, 3, 3), 0xFFFFFFFFu);
    // Outside the map: nothing, and nothing out of bounds.
    TSmartLighting::SetTileUpdate(-1, 5, 1);
    // Tiles run from 0 to 19 on this map, so 20 is the first column past its edge.
    TSmartLighting::SetTileUpdate(20, 5, 1);
    TSmartLighting::SetTile(5, 100, 1);
    EXPECT_EQ(SL_GetTileState(20, 5), 0);
}

TEST_F(LightingWrappers, AWallPlacedInARoomRecomputesTheLightsInReach) {
    // The room covers the whole map, with no shadow and a black ambient colour, so the value read
    // from the light buffer below comes from the light alone.
    TSmartLighting::CreateRoomBlock(0, 0, 20, 20, 0, {0, 0, 0}, 0, 0);
    auto l = TSmartLighting::CreateLightSource(5 * 32 + 16, 5 * 32 + 16, 200, {255, 255, 255}, 0, 359);
    l->Calculate();
    // At division 8 a tile is 4 cells wide, so cell (38, 22) is the middle of tile (9, 5). It lies
    // 128 pixels from the light, inside its radius of 200, and tile (7, 5) is on the straight line
    // between them.
    const int behind = sl::lightbuffer(9 * 4 + 2, 5 * 4 + 2, 0);
    EXPECT_GT(behind, 0);
    // The test does not call Calculate again: SetTileUpdate itself has to recompute the light.
    // Taking the wall away must bring back exactly the earlier value.
    TSmartLighting::SetTileUpdate(7, 5, 1);
    EXPECT_EQ(sl::lightbuffer(9 * 4 + 2, 5 * 4 + 2, 0), 0); // in the wall's light shadow now
    TSmartLighting::SetTileUpdate(7, 5, 0);
    EXPECT_EQ(sl::lightbuffer(9 * 4 + 2, 5 * 4 + 2, 0), behind);
}

TEST_F(LightingWrappers, RemoveAllObjectsTakesRoomsOutWithoutRewritingImages) {
    TSmartLighting::CreateRoomBlock(3, 3, 4, 4, 120, {20, 30, 40}, 1, 1);
    TSmartLighting::CreateLightStripe(1, 1, 2, 2, 0, {50, 50, 50});
    TSmartLighting::CreateLightSource(4 * 32 + 5, 4 * 32 + 5, 100, {255, 0, 0}, 0, 359)->Calculate();
    TSmartLighting::UpdateDaylight();
    std::vector<std::vector<uint32_t>> before;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) before.push_back(tilepixels(x, y));
    // Makes sure that the images show some shadow before the removal. If all were white, the
    // comparison at the end would pass even when the images had been rewritten.
    bool shadowed = false;
    for (const auto& px : before)
        for (uint32_t p : px) shadowed |= p != 0xFFFFFFFFu;
    EXPECT_TRUE(shadowed);
    TSmartLighting::RemoveAllObjects();
    EXPECT_TRUE(lightsourcelist.empty() && lightstripelist.empty() && roomblocklist.empty());
    // The tables are back to zero while the images still show the removed room's shadow. Tables
    // and images may therefore disagree after RemoveAllObjects, until something rewrites the
    // images.
    EXPECT_TRUE(tableszero());
    size_t i = 0;
    // The loops run in the same order as those that filled the list, since i is the only link
    // between a tile and its saved picture.
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) EXPECT_EQ(tilepixels(x, y), before[i++]);
}

TEST_F(LightingWrappers, RoomReInitRewritesTheOldShadowsImages) {
    auto rb = TSmartLighting::CreateRoomBlock(3, 3, 4, 4, 120, {20, 30, 40}, 1, 1);
    // The touched tiles are collected before ReInit, because afterwards the object describes its
    // new place.
    std::vector<std::pair<int, int>> old;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            if (rb->CPPObject->touched(x, y)) old.emplace_back(x, y);
    ASSERT_FALSE(old.empty());
    bool dark = false;
    for (auto [x, y] : old)
        for (uint32_t p : tilepixels(x, y)) dark |= p != 0xFFFFFFFFu;
    EXPECT_TRUE(dark);
    // The new room is small and far from the old one, so its own shadow does not fall on the tiles
    // collected above and they must all turn white.
    rb->ReInit(12, 12, 2, 2, 120, {20, 30, 40}, 1, 0);
    for (auto [x, y] : old)
        for (uint32_t p : tilepixels(x, y)) EXPECT_EQ(p, 0xFFFFFFFFu) << x << "," << y;
    rb->RemoveObject(1);
    // The wrapper outlives its engine object, as rb still holds it. CPPObject being null is what
    // marks it as removed, and later calls must accept that.
    EXPECT_EQ(rb->CPPObject, nullptr);
    rb->RemoveObject(1); // a second time does nothing
    rb->Calculate(1);
    EXPECT_TRUE(tableszero());
}

TEST_F(LightingWrappers, UpdateBufferWritesTheComposedBufferIntoTheImage) {
    // A larger map than the fixture's, because the buffer covers 704 x 544 pixels, or 22 x 17
    // tiles, which is wider than 20 tiles.
    start(40, 40, 8, 4);
    TSmartLighting::SetFrameSkipping(2);
    TSmartLighting::CreateRoomBlock(0, 0, 40, 40, 0, {30, 60, 90}, 0, 0);
    TSmartLighting::CreateLightSource(15 * 32, 12 * 32, 200, {255, 255, 255}, 0, 359);
    TSmartLighting::SetCamera(320, 256);
    TSmartLighting::UpdateBuffer();
    ASSERT_TRUE(lightbufferimg);
    // 704 / 8 = 88 texels across and 544 / 8 = 68 down.
    EXPECT_EQ(lightbufferimg->width(), 88);
    EXPECT_EQ(lightbufferimg->height(), 68);
    for (int x = 0; x < lightbufferw; ++x)
        for (int y = 0; y < lightbufferh; ++y)
            ASSERT_EQ(bufferpixel(x, y), 0xFF000000u | uint32_t(SL_BufferColor(x, y)));
    // 0x1E, 0x3C and 0x5A are 30, 60 and 90, the room's ambient colour.
    EXPECT_EQ(bufferpixel(70, 50), 0xFF1E3C5Au); // the room's ambient, away from the light
    EXPECT_NE(bufferpixel(32, 24), 0xFF1E3C5Au); // lit
    // Nothing changed and the camera stayed on its tile: no rewrite once the
    // pending composition (frame skipping) is done.
    for (int i = 0; i < 2; ++i) TSmartLighting::UpdateBuffer();
    // A marker again. (330, 260) lies on the same tile (10, 8) as (320, 256), so four more updates
    // must leave it alone, while x = 360 is on tile 11 and forces a rewrite.
    lightbufferimg->lock(0)->set(70, 50, 0);
    TSmartLighting::SetCamera(330, 260);
    for (int i = 0; i < 4; ++i) TSmartLighting::UpdateBuffer();
    EXPECT_EQ(bufferpixel(70, 50), 0u);
    TSmartLighting::SetCamera(360, 260);
    TSmartLighting::UpdateBuffer();
    // Setting the low byte on both sides leaves blue out of the comparison, so alpha, red and
    // green are what is checked here.
    EXPECT_EQ(bufferpixel(70, 50) | 0xFF, 0xFF1E3CFFu);
}

TEST_F(LightingWrappers, DrawBufferMultipliesTheSceneInRoomsOnly) {
    start(60, 60, 8, 4);
    ASSERT_TRUE(gfx::opengraphics(640, 480, false, "lighting")) << gfx::graphicserror();
    gfx::setcolor(255, 255, 255);
    gfx::setalpha(1);
    gfx::setorigin(0, 0);
    gfx::setviewport(0, 0, 640, 480);
    // The room spans columns 0 to 39 of 60, so its right edge is at pixel 1280. The two camera
    // positions, 325 and 1605, lie on either side of it.
    TSmartLighting::CreateRoomBlock(0, 0, 40, 60, 0, {128, 64, 255}, 0, 0);
    // The room fills the view, then the view lies outside every room.
    for (int camx : {10 * 32 + 5, 50 * 32 + 5}) {
        TSmartLighting::SetCamera(camx, 10 * 32 + 7);
        TSmartLighting::UpdateBuffer();
        // The background is cleared with Solid blending, and DrawBuffer is expected to leave Alpha
        // set, whatever was set before it.
        gfx::setblend(gfx::Blend::Solid);
        gfx::setclscolor(200, 200, 200);
        gfx::cls();
        TSmartLighting::DrawBuffer();
        EXPECT_EQ(gfx::getblend(), gfx::Blend::Alpha);
        Pixmap shot = gfx::grabpixmap(0, 0, 640, 480);
        const bool inroom = camx < 40 * 32;
        // The centre and two opposite corners are sampled, so a buffer image that is shifted or
        // too small for the view would show up.
        for (auto [x, y] : {std::pair{320, 240}, std::pair{0, 0}, std::pair{639, 479}}) {
            uint32_t p = shot.get(x, y);
            int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            // Multiplying grey 200 by the room's colour gives 200 * 128 / 255 = 100 for red, 200 *
            // 64 / 255 = 50 for green and an unchanged blue. White outside the rooms leaves 200
            // everywhere. The tolerance of 3 allows for rounding on the way through the graphics.
            EXPECT_NEAR(r, inroom ? 100 : 200, 3) << x << "," << y;
            EXPECT_NEAR(g, inroom ? 50 : 200, 3);
            EXPECT_NEAR(b, 200, 3);
        }
    }
}

// The buffer is drawn where its image is not white and a texel around that,
// for the filter: its parts are the rectangles of those texels, wherever the
// coloured texels lie (at the image's edges and corners, alone or side by
// side) and however many of them there are.
TEST_F(LightingWrappers, TheBuffersPartsAreItsTexelsNotWhiteAndTheirNeighbours) {
    struct Case {
        const char* name;
        int ldiv;
        std::vector<std::pair<int, int>> rooms; // one-tile rooms
        bool lights;
    };
    const Case cases[] = {
        {"no rooms", 8, {}, false},
        {"the image's top left tile", 8, {{10, 10}}, false},
        {"the image's bottom right tile", 8, {{30, 25}}, false},
        {"tiles side by side", 4, {{15, 15}, {16, 15}}, false},
        {"scattered tiles, finest", 2, {{12, 11}, {20, 18}, {25, 12}, {29, 24}}, false},
        {"a lit map, finest", 2, {}, true},
    };
    for (const Case& c : cases) {
        start(40, 40, c.ldiv, 4);
        for (auto [x, y] : c.rooms) TSmartLighting::CreateRoomBlock(x, y, 1, 1, 0, {128, 64, 255}, 0, 0);
        if (c.lights) {
            scene();
            // This room differs from white by 5 in blue alone. It must still count as coloured, so
            // a test for "nearly white" in the engine would fail here.
            TSmartLighting::CreateRoomBlock(20, 12, 10, 3, 0, {255, 255, 250}, 0, 0);
        }
        TSmartLighting::SetCamera(c.lights ? 2 * 32 + 5 : 10 * 32 + 5, c.lights ? 2 * 32 + 7 : 10 * 32 + 7);
        TSmartLighting::UpdateBuffer();
        const Pixmap& pm = *lightbufferimg->pixels(0);
        const int w = lightbufferw, h = lightbufferh;
        // Places outside the image count as white. This keeps pm.get within bounds and stops the
        // edge itself from marking texels as shown.
        const auto white = [&](int x, int y) {
            return x < 0 || y < 0 || x >= w || y >= h || pm.get(x, y) == 0xFFFFFFFFu;
        };
        // A texel is shown if it or one of its eight neighbours is coloured. A one-tile room at
        // division 8 is 4 x 4 texels, so away from the edges it is shown as 6 x 6.
        const auto shows = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (!white(x + dx, y + dy)) return true;
            return false;
        };
        // The wanted rectangles are made by cellbands from the finished image. The comparison
        // therefore checks which texels the parts cover and in what order they are listed, not
        // whether cellbands joins texels well.
        const std::vector<cellrect> want = cellbands(w, h, shows);
        ASSERT_NE(lightbufferparts(), nullptr) << c.name;
        const std::vector<cellrect>& got = *lightbufferparts();
        // Has to be an ASSERT: the loop below indexes got by the size of want.
        ASSERT_EQ(got.size(), want.size()) << c.name;
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(got[i].x0 == want[i].x0 && got[i].y0 == want[i].y0 && got[i].x1 == want[i].x1 &&
                        got[i].y1 == want[i].y1)
                << c.name << " part " << i;
        TSmartLighting::RemoveAllObjects();
    }
}

TEST_F(LightingWrappers, NewResolutionsGiveWhatAFreshMapGives) {
    struct Case {
        int ldiv, sdiv, newldiv, newsdiv;
    };
    // The first two cases change the light division alone, once finer (8 to 2) and once coarser (2
    // to 4). The last two do the same for the shadow division, 4 to 1 and 1 to 2.
    for (Case c : {Case{8, 4, 2, 4}, Case{2, 4, 4, 4}, Case{8, 4, 8, 1}, Case{4, 1, 4, 2}}) {
        // The reference comes first: the scene is built directly at the new resolution, and its
        // tables and images are kept. The same scene is then built at the old resolution and
        // converted, and must match it exactly.
        start(20, 20, c.newldiv, c.newsdiv);
        scene();
        const Snapshot fresh = snapshot();
        std::vector<std::vector<uint32_t>> images;
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y) images.push_back(tilepixels(x, y));
        TSmartLighting::RemoveAllObjects();

        start(20, 20, c.ldiv, c.sdiv);
        scene();
        if (c.newldiv != c.ldiv) TSmartLighting::ReInitBuffer(c.newldiv);
        if (c.newsdiv != c.sdiv) TSmartLighting::ReInitDaylight(c.newsdiv);
        EXPECT_TRUE(snapshot() == fresh) << c.ldiv << " " << c.sdiv;
        size_t i = 0;
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y) EXPECT_EQ(tilepixels(x, y), images[i++]);
        EXPECT_EQ(lightbufferw, 704 / c.newldiv);
        // The first two cases never call ReInitDaylight and start sets the detail to 1, so there
        // the expected 4 has to come from Initialize.
        EXPECT_EQ(lighttiledetail, c.newsdiv);
        TSmartLighting::RemoveAllObjects();
        // RemoveAllObjects takes out the objects but not the walls of the scene, so these are
        // cleared by hand before the tables are expected to be empty.
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y) TSmartLighting::SetTile(x, y, 0);
        EXPECT_TRUE(tableszero());
    }
}

TEST_F(LightingWrappers, RemovedWrappersIgnoreEveryCall) {
    auto l = TSmartLighting::CreateLightSource(100, 100, 100, {1, 2, 3}, 0, 359);
    auto s = TSmartLighting::CreateLightStripe(1, 1, 2, 2, 0, {1, 2, 3});
    EXPECT_EQ(lightsourcelist.size(), 1u);
    l->RemoveObject();
    s->RemoveObject();
    EXPECT_TRUE(lightsourcelist.empty());
    EXPECT_TRUE(lightstripelist.empty());
    // The shared pointers keep the wrappers alive after their removal. Reinit with a real size and
    // colour is the sharpest check, since a stripe put back in by it would leave values in the
    // tables.
    l->Move(5, 5);
    l->Calculate();
    l->RemoveObject();
    s->Reinit(0, 0, 5, 5, 1, {9, 9, 9});
    s->Calculate();
    s->RemoveObject();
    EXPECT_TRUE(tableszero());
}

// Values that reach the lighting from maps and scripts: mostly ordinary,
// sometimes extreme.
struct Chaos {
    // The fixed seed makes a failing run repeatable with the same build. Other standard libraries
    // may map the generator to other numbers, as the distribution's method is not laid down by the
    // standard.
    std::mt19937 rng{12345};
    int in(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return in(1, 100) <= percent; }
    // Four of the sixteen outcomes are edge values, so about a quarter of the calls ignore lo and
    // hi. The rest stay within the range.
    int wild(int lo, int hi) {
        switch (in(0, 15)) {
        case 0:
            return INT_MIN;
        case 1:
            return INT_MAX;
        case 2:
            return -1;
        case 3:
            return 0;
        default:
            return in(lo, hi);
        }
    }
    // Components may fall below 0 or above 255, and the last one can be INT_MIN or INT_MAX, so the
    // engine has to cope with colours outside the byte range.
    LightColour colour() { return {in(-20, 280), in(0, 255), wild(0, 255)}; }
};

TEST_F(LightingWrappers, ThousandRandomChangesLeaveEveryTableEmpty) {
    start(30, 30, 4, 2);
    Chaos c;
    // Removed wrappers stay in these lists, so later steps also call methods on objects that are
    // already gone.
    std::vector<std::shared_ptr<TLightSource>> lights;
    std::vector<std::shared_ptr<TLightStripe>> stripes;
    std::vector<std::shared_ptr<TRoomBlock>> rooms;
    // The list must not be empty, as in(0, -1) would be an invalid range. That is why each use
    // below checks for it first.
    auto pick = [&](auto& v) { return v[size_t(c.in(0, int(v.size()) - 1))]; };
    const int px = 30 * 32;
    for (int step = 0; step < 1000; ++step) {
        // Several labels on one action raise its share: creating a light has 2 of 20 and changing
        // a tile with its images 3 of 20.
        switch (c.in(0, 19)) {
        case 0:
        case 1:
            // C++ does not fix the order in which arguments are evaluated, so which draw ends up
            // in which parameter may differ between compilers.
            lights.push_back(TSmartLighting::CreateLightSource(c.wild(-100, px + 100), c.in(-100, px + 100),
                                                               c.in(1, 400), c.colour(), c.wild(-720, 720),
                                                               c.wild(-720, 720)));
            break;
        case 2:
            if (!lights.empty()) pick(lights)->Move(c.wild(-50, px + 50), c.in(-50, px + 50));
            break;
        case 3:
            if (!lights.empty()) {
                auto l = pick(lights);
                l->Color(c.in(0, 255), c.wild(-10, 300), c.in(0, 255));
                l->SetRadius(c.in(10, 310));
                l->SetAngle(c.wild(-400, 400), c.wild(-400, 400));
                if (c.chance(20)) l->SetState(c.in(0, 1));
            }
            break;
        case 4:
            if (!lights.empty()) {
                auto l = pick(lights);
                if (c.chance(50))
                    l->Calculate();
                else
                    l->TileCheck(c.in(-2, 32), c.in(-2, 32));
            }
            break;
        case 5:
            if (!lights.empty()) pick(lights)->RemoveObject();
            break;
        case 6:
            stripes.push_back(TSmartLighting::CreateLightStripe(c.wild(-5, 32), c.in(-5, 32), c.wild(-2, 12),
                                                                c.in(-2, 12), c.in(-1, 5), c.colour()));
            break;
        case 7:
            if (!stripes.empty())
                pick(stripes)->Reinit(c.in(-5, 32), c.wild(-5, 32), c.in(-2, 12), c.wild(-2, 12), c.in(-1, 5),
                                      c.colour());
            break;
        case 8:
            if (!stripes.empty()) pick(stripes)->RemoveObject();
            break;
        case 9:
            rooms.push_back(TSmartLighting::CreateRoomBlock(c.in(-5, 32), c.wild(-5, 32), c.in(-2, 15),
                                                            c.wild(-2, 15), c.wild(0, 300), c.colour(),
                                                            c.in(0, 1), c.in(0, 1)));
            break;
        case 10:
            if (!rooms.empty())
                pick(rooms)->ReInit(c.wild(-5, 32), c.in(-5, 32), c.wild(-2, 15), c.in(-2, 15), c.in(0, 300),
                                    c.colour(), c.in(0, 1), c.in(0, 1));
            break;
        case 11:
            if (!rooms.empty()) {
                auto r = pick(rooms);
                // Drawn once, so that Clear and the Calculate that puts the room back use the same
                // value.
                int full = c.in(0, 1);
                r->Clear(c.in(0, 1), full);
                r->Calculate(full);
            }
            break;
        case 12:
            if (!rooms.empty()) pick(rooms)->RemoveObject(c.in(0, 1));
            break;
        case 13:
        case 14:
        case 15:
            // -1 and 30 are just outside the map and must be ignored.
            TSmartLighting::SetTileUpdate(c.in(-1, 30), c.in(-1, 30), c.in(0, 2));
            break;
        case 16:
            TSmartLighting::SetTile(c.in(0, 29), c.in(0, 29), c.in(0, 2));
            break;
        case 17:
            TSmartLighting::SetCamera(c.wild(-700, px), c.in(-500, px));
            TSmartLighting::UpdateBuffer();
            break;
        case 18:
            // Angle and heights change while shadows cast under the old values are still in the
            // tables. The final check holds only if removal takes out what was really added, not
            // what the new settings would give.
            if (c.chance(50))
                TSmartLighting::SetDaylightAngle(c.wild(0, 359));
            else
                TSmartLighting::SetTileHeight(c.in(1, 2), c.in(0, 300));
            break;
        case 19:
            // Rare on purpose in its effect: 1 step in 20 times 15 percent is about 7 or 8
            // resolution changes in the whole run. The shifts give light divisions of 2, 4 or 8
            // and shadow divisions of 1, 2 or 4.
            if (c.chance(15)) {
                if (c.chance(50))
                    TSmartLighting::ReInitBuffer(2 << c.in(0, 2));
                else
                    TSmartLighting::ReInitDaylight(1 << c.in(0, 2));
            }
            break;
        }
    }
    TSmartLighting::RemoveAllObjects();
    EXPECT_TRUE(lightsourcelist.empty() && lightstripelist.empty() && roomblocklist.empty());
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 30; ++y) TSmartLighting::SetTile(x, y, 0);
    // Each change must be undone to the exact value, so one amount added and not taken out again
    // anywhere in the thousand steps is enough to fail here.
    EXPECT_TRUE(tableszero());
    // Holds for the lights removed during the run and for those that RemoveAllObjects took out.
    for (auto& l : lights) EXPECT_EQ(l->CPPObject, nullptr);
}

} // namespace
} // namespace fw
