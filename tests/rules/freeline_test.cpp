// The line of sight that explosions and the portal gun ask for: its edge
// cases, broken steps, and on random maps the same answer as the walk that
// takes every one of its 100000 steps.
#include "app/reset.h"
#include "game/dynobj.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace fw {
namespace {

class CombatFreeline : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        inittileclass();
        initentitytypes();
        mapwidth = 19;
        mapheight = 19;
        makemapgrids();
        maptile.fill(mode_floor_dirt);
    }
    void TearDown() override { resetprocess(); }
};

// The walk as it is written down, every step of it: what the walk that
// stops early must agree with.
int fullwalk(float x1, float y1, float x2, float y2, float step, int objects) {
    constexpr float degtorad = std::numbers::pi_v<float> / 180.0f;
    const float a = std::atan2(x2 - x1, y1 - y2) / degtorad;
    float x = x1, y = y1;
    int lastx = -5, lasty = -5;
    for (int i = 0; i < 100000; ++i) {
        x += std::sin(a * degtorad) * step;
        y -= std::cos(a * degtorad) * step;
        if (std::fabs(x - x2) < step * 2 && std::fabs(y - y2) < step * 2) return 1;
        const int tx = pixeltile(x), ty = pixeltile(y);
        if (tx == lastx && ty == lasty) continue;
        if (inmap(tx, ty) && tileclassof(maptile.get(tx, ty)) == 0) {
            if (objects != 1) return 0;
            const Te* e = Te::get(tx, ty);
            if (Tdo::getatpos(tx, ty, 1) == nullptr && (e == nullptr || e->typ != ent_env_breakable))
                return 0;
        }
        lastx = tx;
        lasty = ty;
    }
    return 0;
}

TEST_F(CombatFreeline, EdgeCases) {
    maptile.set(3, 3, mode_wall);
    maptile.set(6, 3, mode_wall);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct linecase {
        const char* name;
        float x1, y1, x2, y2, step;
        int free;
    } cases[] = {
        {"less than a step away, from inside a wall", 100, 100, 102, 101, 5, 1},
        {"a wall between", 60, 112, 260, 112, 5, 0},
        {"a wall beyond the end does not matter", 130, 112, 180, 112, 5, 1},
        {"a step of 0", 10, 10, 50, 50, 0, 0},
        {"a negative step", 10, 10, 50, 50, -5, 0},
        {"a NaN step", 10, 10, 50, 50, nan, 0},
        {"an infinite step", 10, 10, 50, 50, inf, 0},
        {"the end itself", 10, 10, 10, 10, 5, 1},
        {"a step too small to move the point", 1e6f, 10, 1e6f + 500, 10, 1e-3f, 0},
        {"a tiny step that still arrives", 10, 10, 10.5f, 10, 1e-3f, 1},
        {"a step longer than the line", 10, 10, 400, 10, 500, 1},
    };
    for (const linecase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(freeline(c.x1, c.y1, c.x2, c.y2, c.step, 0), c.free);
    }
}

// With objects a wall lets the line through while a building stands on it
// or its first entity is a breakable: the walk sees them come and go.
TEST_F(CombatFreeline, WallsOpenAndCloseWithWhatStandsOnThem) {
    maptile.set(5, 3, mode_wall);
    dotkind[3] = 1;
    const auto through = [] { return freeline(100, 112, 200, 112, 5, 1); };
    EXPECT_EQ(through(), 0);
    // Listed as they are, without the tile refresh of a real building.
    const auto building = [](float x) {
        auto o = std::make_shared<Tdo>();
        o->id = 9;
        o->typ = 3;
        o->x = x;
        o->y = 3 * 32;
        return &dolist.add(o);
    };
    Tdo* o = building(5 * 32);
    EXPECT_EQ(through(), 1);
    EXPECT_EQ(freeline(100, 112, 200, 112, 5, 0), 0); // never without objects
    dolist.free(o);
    EXPECT_EQ(through(), 0);
    o = building(5 * 32 + 0.5f); // not on the tile's corner
    EXPECT_EQ(through(), 0);
    dolist.free(o);
    Te& other = Te::add();
    other.typ = ent_info_t; // the tile's first entity
    other.x = 5;
    other.y = 3;
    Te& crate = Te::add();
    crate.typ = ent_env_breakable;
    crate.x = 5;
    crate.y = 3;
    EXPECT_EQ(through(), 0);
    entlist.free(&other);
    EXPECT_EQ(through(), 1);
    entlist.free(&crate);
    EXPECT_EQ(through(), 0);
}

// Stopping once the walker is past the end never changes an answer: random
// walls, buildings and breakables, random lines (some ending off the map,
// some with long steps), compared with the whole walk.
TEST_F(CombatFreeline, StoppingPastTheEndGivesTheSameAnswers) {
    sys::seedrnd(2024);
    dotkind[3] = 1;
    for (int i = 0; i < 40; ++i) {
        const int tx = sys::rand(0, 19), ty = sys::rand(0, 19);
        maptile.set(tx, ty, mode_wall);
        if (i % 8 == 0) {
            auto o = std::make_shared<Tdo>();
            o->id = i + 1;
            o->typ = 3;
            o->x = float(tx * 32);
            o->y = float(ty * 32);
            dolist.add(o);
        } else if (i % 8 == 1) {
            Te& e = Te::add();
            e.typ = ent_env_breakable;
            e.x = tx;
            e.y = ty;
        }
    }
    const float steps[] = {0.5f, 1, 2, 5, 7.5f, 33, 100};
    int free = 0, blocked = 0;
    for (int i = 0; i < 600; ++i) {
        const float x1 = float(sys::rand(-40, 680)), y1 = float(sys::rand(-40, 680));
        const float x2 = float(sys::rand(-40, 680)) + float(sys::rand(0, 99)) / 100,
                    y2 = float(sys::rand(-40, 680));
        const float step = steps[i % 7];
        const int objects = i % 2;
        SCOPED_TRACE(::testing::Message()
                     << x1 << "," << y1 << " -> " << x2 << "," << y2 << " step " << step);
        const int want = fullwalk(x1, y1, x2, y2, step, objects);
        ASSERT_EQ(freeline(x1, y1, x2, y2, step, objects), want);
        (want == 1 ? free : blocked) += 1;
    }
    // Both answers were asked for many times.
    EXPECT_GT(free, 100);
    EXPECT_GT(blocked, 100);
}

} // namespace
} // namespace fw
