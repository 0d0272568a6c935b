// The free-line test: walls block, nothing else does; with objects a wall
// that carries a building or is a breakable lets the line through; broken
// numbers and endless lines answer 0 instead of misbehaving.
#include "app/reset.h"
#include "game/dynobj.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace fw {
namespace {

// Each test gets the same dirt map, split by a wall column at tile x 4. The odd tiles to its right
// sit one per row, and the lines aimed at them start at x 180, already past the wall, so the wall
// cannot decide those cases.
class FreeLine : public ::testing::Test {
  protected:
    void SetUp() override {
        // The map, objects and entities are shared by the whole process, so they are reset here
        // and again in TearDown; a building left by one test would open a wall in the next.
        resetprocess();
        inittileclass();
        initentitytypes();
        // The size has to be set before makemapgrids, which is given none of its own.
        mapwidth = 9;
        mapheight = 9;
        makemapgrids();
        maptile.fill(mode_floor_dirt);
        for (int ty = 0; ty <= mapheight; ++ty) maptile.set(4, ty, mode_wall); // x 128 to 159
        maptile.set(6, 1, mode_obstacle);
        maptile.set(6, 2, mode_deadly_abyss);
        maptile.set(6, 3, mode_wall_noshadow);
        // A building on wall tile (4, 5), a breakable on wall tile (4, 7).
        dotkind[3] = 1;
        auto o = std::make_shared<Tdo>();
        o->id = 1;
        o->typ = 3;
        // Objects are placed in pixels, here (128, 160), while the entity below is placed by tile
        // number.
        o->x = 4 * 32;
        o->y = 5 * 32;
        dolist.add(o);
        Te& e = Te::add();
        e.typ = ent_env_breakable;
        e.x = 4;
        e.y = 7;
    }
    void TearDown() override { resetprocess(); }
};

TEST_F(FreeLine, WallsBlockAndOnlyWalls) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Coordinates are pixels: y 80 runs through tile row 2, a plain wall at x 128, y 176 through
    // the building's row 5 and y 240 through the breakable's row 7. The objects flag decides
    // whether those two can open the wall.
    struct linecase {
        const char* name;
        float x1, y1, x2, y2, step;
        int objects, free;
    } cases[] = {
        {"an open line", 16, 16, 100, 40, 1, 0, 1},
        {"a wall across it", 16, 80, 250, 80, 1, 0, 0},
        {"the same the other way", 250, 80, 16, 80, 5, 0, 0},
        {"an obstacle does not block", 180, 48, 250, 48, 1, 0, 1},
        {"deadly ground does not block", 180, 80, 250, 80, 1, 0, 1},
        {"a wall without shadow blocks", 180, 112, 250, 112, 1, 0, 0},
        {"a long step still meets the wall", 16, 80, 300, 80, 20, 0, 0},
        {"tiles off the map never block", -100, -100, -300, -40, 1, 0, 1},
        {"a building's wall blocks without objects", 100, 176, 200, 176, 1, 0, 0},
        {"and lets the line through with them", 100, 176, 200, 176, 1, 1, 1},
        {"a breakable lets the line reach it with objects", 100, 240, 144, 240, 1, 1, 1},
        {"but not without", 100, 240, 144, 240, 1, 0, 0},
        {"a plain wall blocks with objects too", 100, 80, 200, 80, 1, 1, 0},
        {"a line longer than the walk is not free", 200, 16, 200200, 16, 1, 0, 0},
        {"a NaN end", 16, 16, nan, 40, 1, 0, 0},
        {"an infinite start", -inf, 16, 100, 40, 1, 0, 0},
        {"a NaN step", 16, 16, 100, 40, nan, 0, 0},
        {"a step of 0 never arrives", 16, 16, 100, 40, 0, 0, 0},
        {"huge coordinates walk off every map", 0, 0, 3e38f, 1e38f, 1e30f, 0, 0},
    };
    for (const linecase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(freeline(c.x1, c.y1, c.x2, c.y2, c.step, c.objects), c.free);
    }
}

// Division by 32 cuts towards zero, so -31.9 is still tile 0 and -32 is the first to give -1.
// 1048576 gives tile 32768; one pixel more, or NaN, gives offmaptile.
TEST_F(FreeLine, PixelsTurnIntoTilesSafely) {
    struct tilecase {
        float v;
        int tile;
    } cases[] = {
        {0, 0},
        {31.9f, 0},
        {32, 1},
        {-0.5f, 0},
        {-31.9f, 0},
        {-32, -1},
        {1048576, 32768},
        {1048577, offmaptile},
        {-1e30f, offmaptile},
        {std::numeric_limits<float>::quiet_NaN(), offmaptile},
    };
    for (const tilecase& c : cases) EXPECT_EQ(pixeltile(c.v), c.tile) << c.v;
    // NaN is replaced by the second argument, a value too far out is cut to the limit on its side,
    // and a usable one passes unchanged.
    EXPECT_EQ(saneposition(std::numeric_limits<float>::quiet_NaN(), 7), 7);
    EXPECT_EQ(saneposition(-1e30f, 7), -maxpixelcoord);
    EXPECT_EQ(saneposition(12.5f, 7), 12.5f);
}

} // namespace
} // namespace fw
