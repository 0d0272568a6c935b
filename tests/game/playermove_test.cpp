// Player movement against the tile grid: where a move stops, how it slides,
// what it starts (tile entry, legs, sway, footsteps, snow), and that no
// target, however far or broken, leaves a player in a wall or off the map
// or costs more than the map is wide.
#include "app/reset.h"
#include "base/state.h"
#include "core/settings.h"
#include "game/player.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fw {
namespace {

class PlayerMove : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        inittileclass();
        initparticlelists();
        sys::seedrnd(5);
        map(9, 9);
    }
    void TearDown() override { resetprocess(); }

    // An empty floor map of (w+1) x (h+1) tiles.
    static void map(int w, int h) {
        mapwidth = w;
        mapheight = h;
        makemapgrids();
        maptile.fill(mode_floor_dirt);
    }
    static void column(int tx, int mode) {
        for (int ty = 0; ty <= mapheight; ++ty) maptile.set(tx, ty, mode);
    }
    static Tpl& player(float x, float y) {
        auto p = std::make_shared<Tpl>();
        p->id = 1;
        p->team = 1;
        p->health = 100;
        p->x = x;
        p->y = y;
        return playerlist.add(p);
    }
};

// A plain walk as the movement is described: one pixel at a time along x,
// then along y, with no clamping of the target. It gives up (NaN) after far
// more steps than any map allows, which a correct move never needs.
bool refblocked(float nx, float ny, float px, float py) {
    if (nx - 12 < 0 || ny - 12 < 0) return true;
    const int tx = int(std::trunc(px / 32)), ty = int(std::trunc(py / 32));
    if (tx > mapwidth || ty > mapheight) return true;
    const int m = maptile.get(tx, ty);
    return m >= 1 && m <= 9;
}
float refaxis(float pos, float target, const std::function<bool(float, int)>& probe) {
    for (int guard = 0; guard < 1000000; ++guard) {
        if (target > pos) {
            pos += 1;
            if (probe(pos, 1)) return pos - 1;
            if (pos > target) return target;
        } else if (target < pos) {
            pos -= 1;
            if (probe(pos, -1)) return pos + 1;
            if (pos < target) return target;
        } else {
            return pos;
        }
    }
    return std::numeric_limits<float>::quiet_NaN();
}
void refmove(float x, float y, float tx, float ty, float& nx, float& ny) {
    nx = refaxis(x, tx, [&](float p, int d) {
        return refblocked(p, y, p + 12 * d, y - 12) || refblocked(p, y, p + 12 * d, y + 12);
    });
    ny = refaxis(y, ty, [&](float p, int d) {
        return refblocked(nx, p, nx + 12, p + 12 * d) || refblocked(nx, p, nx - 12, p + 12 * d);
    });
}

struct movecase {
    const char* name;
    float x, y;   // start
    float tx, ty; // target
    int collide;
    float ex, ey; // where the player ends
};

TEST_F(PlayerMove, StopsSlidesAndKeepsToTheMap) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const movecase cases[] = {
        {"a wall from x 64 stops the box's right edge at 63", 20, 80, 200, 80, 1, 51, 80},
        {"a start between pixels stops as far short of the wall", 20.5f, 80, 200, 80, 1, 51.5f, 80},
        {"a blocked last step leaves it short of the target", 20, 80, 51.7f, 80, 1, 51, 80},
        {"the free axis of a diagonal move slides along the wall", 20, 80, 100, 150, 1, 51, 150},
        {"up and left stop at the map's first pixels", 40, 40, -5000, -7, 1, 12, 12},
        {"down and right stop a box short of the last tile's end", 40, 40, 1e30f, 1e9f, 1, 51, 307},
        {"an infinite target is the map's edge", 20, 40, 20, inf, 1, 20, 307},
        {"a NaN target leaves the axis where it is", 20, 40, nan, 90, 1, 20, 90},
        {"a target within reach is reached exactly", 20, 40, 33.25f, 41.5f, 1, 33.25f, 41.5f},
        {"without collision the player goes into the wall", 20, 80, 80, 90, 0, 80, 90},
        {"and off the map", 20, 80, -50, 4000, 0, -50, 4000},
        {"and a huge target is held within the coordinate range", 20, 80, -1e30f, 1e30f, 0, -1048576,
         1048576},
    };
    for (const movecase& c : cases) {
        SCOPED_TRACE(c.name);
        resetprocess();
        inittileclass();
        map(9, 9);
        column(2, mode_wall);
        Tpl& p = player(c.x, c.y);
        EXPECT_EQ(p.move(c.tx, c.ty, 1, c.collide), 0);
        EXPECT_EQ(p.x, c.ex);
        EXPECT_EQ(p.y, c.ey);
    }
}

TEST_F(PlayerMove, ObstaclesBlockDeadlyGroundAndFloorsDoNot) {
    const int modes[] = {mode_obstacle, mode_wall_noshadow, mode_obstacle_noshadow, mode_blocking_floorlayer,
                         9};
    for (int m : modes) {
        SCOPED_TRACE(m);
        playerlist.freeall();
        column(2, m);
        Tpl& p = player(20, 80);
        p.move(200, 80, 0, 1);
        EXPECT_EQ(p.x, 51);
    }
    const int open[] = {mode_floor_soundless, mode_floor_water, mode_deadly_abyss, 16};
    for (int m : open) {
        SCOPED_TRACE(m);
        playerlist.freeall();
        column(2, m);
        Tpl& p = player(20, 80);
        p.move(200, 80, 0, 1);
        EXPECT_EQ(p.x, 200);
    }
}

TEST_F(PlayerMove, AMoveToWhereThePlayerStandsOnlyAbortsThePlant) {
    Tpl& p = player(40, 40);
    p.proc = 1;
    calllog::lines.clear();
    p.move(40, 40, 1, 1);
    EXPECT_EQ(p.proc, 0);
    EXPECT_EQ(std::vector<std::string>(calllog::lines.begin(), calllog::lines.end()),
              std::vector<std::string>{});
    EXPECT_EQ(p.tilex, -1); // no tile entry
    EXPECT_EQ(p.lastmove, 0);
    EXPECT_EQ(p.movedframe, 0);
    EXPECT_EQ(p.laststep, 0);
}

TEST_F(PlayerMove, RunningAndWalkingDriveLegsSwayAndSteps) {
    struct animcase {
        const char* name;
        int run;
        int feettimer, rotoffset, laststep, before; // before: rotoffset at the start
        int feetframe;                              // feetframe at the start 7 wraps to 0
        int endframe, endoffset;
    } cases[] = {
        {"running", 1, 6, 10, 18, 0, 0, 1, 10},
        {"walking", 0, 12, 5, 0, 0, 0, 1, 5},
        {"the sway wraps past 360 and the legs past frame 7", 1, 6, 10, 18, 355, 7, 0, 5},
    };
    for (const animcase& c : cases) {
        SCOPED_TRACE(c.name);
        playerlist.freeall();
        Tpl& p = player(40, 40);
        p.rotoffset = c.before;
        p.feetframe = c.feetframe;
        p.move(80, 40, c.run, 1);
        EXPECT_EQ(p.x, 80);
        EXPECT_EQ(p.feetrot, -90); // legs face away from the motion
        EXPECT_EQ(p.lastmove, 6);
        EXPECT_EQ(p.movedframe, 1);
        EXPECT_EQ(p.feettimer, c.feettimer);
        EXPECT_EQ(p.feetframe, c.endframe);
        EXPECT_EQ(p.rotoffset, c.endoffset);
        EXPECT_EQ(p.laststep, c.laststep);
        EXPECT_EQ(p.tilex, 2); // the tile entry ran
        EXPECT_EQ(p.tiley, 1);

        // A second move in the same frame moves the legs' timer on no further
        // and leaves the sway alone.
        p.move(90, 40, c.run, 1);
        EXPECT_EQ(p.rotoffset, c.endoffset);
        EXPECT_EQ(p.feetframe, c.endframe);
    }
}

TEST_F(PlayerMove, RunningOnSnowAndWaterStartsTheirEffectsAndWalkingNever) {
    struct floorcase {
        int mode, run;
        int snow, water, particles;
    } cases[] = {
        {mode_floor_snow, 1, 50, 0, 3},
        {mode_floor_water, 1, 0, 50, 0},
        {mode_floor_snow, 0, 0, 0, 0},
        {mode_floor_dirt, 1, 0, 0, 0},
    };
    for (const floorcase& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.run);
        resetprocess();
        inittileclass();
        initparticlelists();
        map(9, 9);
        maptile.fill(c.mode);
        Tpl& p = player(40, 40);
        p.move(70, 40, c.run, 1);
        EXPECT_EQ(p.fx_snow, c.snow);
        EXPECT_EQ(p.fx_water, c.water);
        int snowflakes = 0;
        for (const Tplist& layer : plists)
            for (Tp* q = layer.first(); q != nullptr; q = q->next())
                if (q->typ == 11) {
                    ++snowflakes;
                    EXPECT_GE(q->a, 0.1f);
                    EXPECT_LT(q->a, 1.2f);
                }
        EXPECT_EQ(snowflakes, c.particles);
    }
}

// On random maps, moves from random free places to targets at any distance
// and in any direction end where the plain walk ends, never in a blocking
// tile and never off the map.
TEST_F(PlayerMove, RandomMovesMatchThePlainWalkAndStayFree) {
    std::mt19937 rng(20261215);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int mapno = 0; mapno < 40; ++mapno) {
        map(int(rng() % 20) + 2, int(rng() % 20) + 2);
        const int density = int(rng() % 40);
        for (int tx = 0; tx <= mapwidth; ++tx)
            for (int ty = 0; ty <= mapheight; ++ty)
                if (int(rng() % 100) < density)
                    maptile.set(tx, ty, int(rng() % 3) == 0 ? mode_obstacle : mode_wall);
        auto boxfree = [](float x, float y) {
            for (float cx : {x - 12, x + 12})
                for (float cy : {y - 12, y + 12})
                    if (refblocked(x, y, cx, cy)) return false;
            return true;
        };
        for (int moveno = 0; moveno < 60; ++moveno) {
            float x = 0, y = 0;
            do {
                x = uniform(12, float((mapwidth + 1) * 32 - 13));
                y = uniform(12, float((mapheight + 1) * 32 - 13));
                if (rng() % 2) x = std::floor(x), y = std::floor(y);
            } while (!boxfree(x, y));
            const float angle = uniform(0, 6.2832f);
            const float speeds[] = {1, 3.5f, 40, 700, 1e6f, 3e38f};
            const float speed = speeds[rng() % 6];
            const float tx = x + std::sin(angle) * speed, ty = y - std::cos(angle) * speed;
            SCOPED_TRACE(std::to_string(mapno) + "/" + std::to_string(moveno));

            float ex = 0, ey = 0;
            refmove(x, y, tx, ty, ex, ey);
            playerlist.freeall();
            Tpl& p = player(x, y);
            p.move(tx, ty, int(rng() % 2), 1);
            ASSERT_EQ(p.x, ex);
            ASSERT_EQ(p.y, ey);
            EXPECT_TRUE(boxfree(p.x, p.y));
            EXPECT_GE(p.x - 12, 0);
            EXPECT_GE(p.y - 12, 0);
            EXPECT_LE(int(p.x + 12) / 32, mapwidth);
            EXPECT_LE(int(p.y + 12) / 32, mapheight);
        }
    }
}

// A hook that frees the player as he enters a tile ends the move there.
TEST_F(PlayerMove, APlayerFreedByHisTileEntryIsLeftAlone) {
    testing::startscripts();
    player(40, 40);
    testing::watchhook("movetile", "act('free')", "free", [] { playerlist.free(Tpl::get(1)); });
    // Within this walk the record stays readable after it is freed.
    playerlist.each([&](Tpl& q) {
        q.move(80, 40, 1, 1);
        EXPECT_EQ(playerlist.get(1), nullptr);
        EXPECT_EQ(q.x, 80);
        EXPECT_EQ(q.lastmove, 0); // the move's animation did not run for a freed player
    });
}

} // namespace
} // namespace fw
