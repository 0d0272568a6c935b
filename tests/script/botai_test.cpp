// The bots' senses and hands: target finding, the two line tests, movement,
// route planning and following, roaming, the weapon-aware attack, the
// respawn and the ai_ functions that reach them from the bot script, on an
// open 40 x 30 floor map made from the hosted script fixture
// (support/luafixture.h). Player 2 is the bot, standing at the centre of
// tile (20, 15); player 1 is the host's own player, a Terrorist.
#include "support/gamedriver.h"
#include "support/hudqueues.h"
#include "support/luafixture.h"

#include "base/botskills.h"
#include "base/framestate.h"
#include "base/timer.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "gui/window.h"
#include "rules/round.h"
#include "rules/spawn.h"
#include "rules/team.h"
#include "script/botai.h"
#include "world/particles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

constexpr int bx = 20, by = 15; // the bot's tile
constexpr float botx = bx * 32 + 16, boty = by * 32 + 16;

float centre(int tile) {
    return float(tile * 32 + 16);
}

class BotAi : public ::testing::Test {
  protected:
    void SetUp() override {
        hostedluagame();
        initbotskills();
        inithooknames();
        mapwidth = 39;
        mapheight = 29;
        makemapgrids();
        maptile.fill(mode_floor_dirt);
        host = Tpl::get(1);
        bot = Tpl::get(2);
        ASSERT_NE(host, nullptr);
        ASSERT_NE(bot, nullptr);
        place(*bot, botx, boty);
        place(*host, 3 * 32 + 16, 3 * 32 + 16);
        // The fixture's other people stand out of the way in a corner.
        place(*Tpl::get(3), 16, 900);
        place(*Tpl::get(4), 48, 900);
        hostagelist.each([](Thostage& h) {
            h.x = 16;
            h.y = 940;
        });
        cfg::sv_gamemode[1] = 0;
        cfg::sv_fow[1] = 0;
        cfg::sv_friendlyfire[1] = 0;
        cfg::mp_vulnerablehostages[1] = 0;
        cfg::mp_infammo[1] = 0;
        cfg::mp_respawndelay[1] = 0;
        cfg::bot_skill = 2;
        cfg::bot_weapons = 0;
        cfg::debugai = 0;
        mapchanging = 0;
        frametime = 1;
        roundlive = 1;
        ms100tick = 0;
        botpathdelay = 0;
        bot->rot = 0;
    }
    void TearDown() override {
        closeluafixture();
        resetprocess();
    }

    static void place(Tpl& p, float x, float y) {
        p.x = x;
        p.y = y;
        p.tilex = int(x) / 32;
        p.tiley = int(y) / 32;
    }
    static void settile(int x, int y, int mode) { maptile.set(x, y, mode); }
    // A player of that id made a living member of `team` at (x, y).
    static Tpl& living(int id, int team, float x, float y) {
        Tpl& p = *Tpl::get(id);
        p.team = team;
        p.health = 100;
        place(p, x, y);
        return p;
    }
    // The bot's carried items made anew: each type with its spare and clip
    // ammunition; it holds the first.
    void arm(const std::vector<std::array<int, 3>>& items) {
        bot->freeweapons();
        for (const auto& [type, ammo, ammoin] : items) {
            Titem* it = bot->giveweapon(type);
            ASSERT_NE(it, nullptr);
            it->ammo = ammo;
            it->ammoin = ammoin;
            if (bot->weapon == nullptr) bot->weapon = it;
        }
    }
    int held() const { return bot->weapon != nullptr ? bot->weapon->typ : 0; }

    Tpl* host = nullptr;
    Tpl* bot = nullptr;
};

// ---- findtarget ----------------------------------------------------------

TEST_F(BotAi, TargetMustLieStrictlyInsideTheViewBoxOfTheSkill) {
    const int wantx[] = {300, 310, 320, 325, 330}, wanty[] = {220, 230, 240, 245, 250};
    for (int skill = 0; skill <= 4; ++skill) {
        SCOPED_TRACE("bot_skill " + std::to_string(skill));
        cfg::bot_skill = skill;
        const float vx = float(wantx[skill]), vy = float(wanty[skill]);
        const struct {
            float dx, dy;
            bool seen;
        } cases[] = {
            {vx - 1, 0, true}, {-(vx - 1), 0, true}, {vx, 0, false}, {-vx, 0, false},
            {0, vy - 1, true}, {0, -(vy - 1), true}, {0, vy, false}, {vx - 1, vy - 1, true},
        };
        for (const auto& c : cases) {
            place(*host, botx + c.dx, boty + c.dy);
            bot->ai_target = 0;
            EXPECT_EQ(luaeval("ai_findtarget(2)"), c.seen ? "1" : "0") << "at " << c.dx << ", " << c.dy;
        }
    }
}

TEST_F(BotAi, TargetIsTheNearestEnemyAndFogHidesThoseBehindWalls) {
    cfg::bot_skill = 2;
    place(*host, botx + 100, boty);          // Terrorist, near, behind a wall
    living(3, 1, botx - 200, boty);          // Terrorist, farther, in the open
    living(4, 2, botx + 20, boty);           // a team-mate stands nearest of all
    settile(bx + 2, by, mode_wall);
    cfg::sv_fow[1] = 0;
    EXPECT_EQ(luaeval("ai_findtarget(2)"), "1");
    cfg::sv_fow[1] = 1;
    EXPECT_EQ(luaeval("ai_findtarget(2)"), "3");
    // Without teams everybody else is an enemy, the team-mate too.
    cfg::sv_gamemode[1] = 1;
    EXPECT_EQ(luaeval("ai_findtarget(2)"), "4");
    // A Terrorist bot hunts the Counter-Terrorists and the VIP.
    cfg::sv_gamemode[1] = 0;
    cfg::sv_fow[1] = 0;
    bot->team = 1;
    Tpl::get(4)->team = 3;
    EXPECT_EQ(luaeval("ai_findtarget(2)"), "4");
}

TEST_F(BotAi, TargetStaysWhenNoneIsSeenUntilAnotherEnemyAppears) {
    place(*host, botx + 50, boty);
    EXPECT_EQ(luaeval("ai_findtarget(2)"), "1");
    host->health = 0;
    EXPECT_EQ(luaeval("ai_findtarget(2)"), "1");
    living(3, 1, botx, boty - 60);
    EXPECT_EQ(luaeval("ai_findtarget(2)"), "3");
    // A player that is no bot has no target to report.
    EXPECT_EQ(luaeval("ai_findtarget(1)"), "0");
    EXPECT_EQ(luaeval("ai_findtarget(99)"), "0");
}

// ---- the line tests ------------------------------------------------------

TEST_F(BotAi, LineTestsTellWallsObstaclesDeadlyFloorTeamMatesAndHostages) {
    // What stands on tile (bx + 2, by) between the bot and the point five
    // tiles to its right.
    const float tx = centre(bx + 5), ty = boty;
    const float mx = centre(bx + 2);
    const struct {
        const char* what;
        std::function<void()> set;
        int shot, walk; // botfreeline, freelinefast
    } cases[] = {
        {"open floor", [] {}, 1, 1},
        {"wall", [] { settile(bx + 2, by, mode_wall); }, 0, 0},
        {"obstacle", [] { settile(bx + 2, by, mode_obstacle); }, 1, 0},
        {"deadly floor", [] { settile(bx + 2, by, mode_deadly_abyss); }, 1, 0},
        {"team-mate, friendly fire",
         [&] {
             living(4, 2, mx, boty);
             cfg::sv_friendlyfire[1] = 1;
         },
         0, 1},
        {"team-mate, no friendly fire", [&] { living(4, 2, mx, boty); }, 1, 1},
        {"VIP team-mate, friendly fire",
         [&] {
             living(4, 3, mx, boty + 15);
             cfg::sv_friendlyfire[1] = 1;
         },
         0, 1},
        {"team-mate, friendly fire, no teams",
         [&] {
             living(4, 2, mx, boty);
             cfg::sv_friendlyfire[1] = 1;
             cfg::sv_gamemode[1] = 1;
         },
         1, 1},
        {"dead team-mate, friendly fire",
         [&] {
             living(4, 2, mx, boty).health = 0;
             cfg::sv_friendlyfire[1] = 1;
         },
         1, 1},
        {"enemy, friendly fire",
         [&] {
             place(*host, mx, boty);
             cfg::sv_friendlyfire[1] = 1;
         },
         1, 1},
        {"hostage, vulnerable",
         [&] {
             Thostage::get(1)->x = mx;
             Thostage::get(1)->y = boty - 15;
             cfg::mp_vulnerablehostages[1] = 1;
         },
         0, 1},
        {"hostage, not vulnerable",
         [&] {
             Thostage::get(1)->x = mx;
             Thostage::get(1)->y = boty;
         },
         1, 1},
        {"rescued hostage, vulnerable",
         [&] {
             Thostage::get(5)->x = mx;
             Thostage::get(5)->y = boty;
             cfg::mp_vulnerablehostages[1] = 1;
         },
         1, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        c.set();
        EXPECT_EQ(botfreeline(*bot, tx, ty, 5, 1000), c.shot) << c.what;
        EXPECT_EQ(freelinefast(*bot, tx, ty, 5, 1000), c.walk) << c.what;
        EXPECT_EQ(luaeval("ai_freeline(2, " + std::to_string(int(tx)) + ", " + std::to_string(int(ty)) + ")"),
                  c.shot == 1 ? "true" : "false")
            << c.what;
        TearDown();
    }
    SetUp();
}

TEST_F(BotAi, LineTestsRunOutOfStepsAndLeaveDebugParticles) {
    const float tx = centre(bx + 5);
    // 160 pixels: the shot needs 31 steps of 5, the walk 29.
    EXPECT_EQ(botfreeline(*bot, tx, boty, 5, 30), 1);
    EXPECT_EQ(botfreeline(*bot, tx, boty, 5, 29), 0);
    EXPECT_EQ(freelinefast(*bot, tx, boty, 5, 28), 1);
    EXPECT_EQ(freelinefast(*bot, tx, boty, 5, 27), 0);
    // Off the map nothing blocks the shot, but a walk needs floor only up to
    // the map's edge.
    place(*bot, centre(1), boty);
    EXPECT_EQ(botfreeline(*bot, -100, boty, 5, 1000), 1);
    place(*bot, botx, boty);

    EXPECT_EQ(particlecount(), 0);
    cfg::debugai = 1;
    EXPECT_EQ(botfreeline(*bot, tx, boty, 5, 1000), 1);
    EXPECT_EQ(particlecount(), 31);
    int debugs = 0;
    for (Tplist& l : plists)
        l.each([&](Tp& p) { debugs += p.typ == 7 ? 1 : 0; });
    EXPECT_EQ(debugs, 31);
    // The walk test draws nothing.
    freelinefast(*bot, tx, boty, 5, 1000);
    EXPECT_EQ(particlecount(), 31);
    cfg::debugai = 0;
}

// ---- botmove -------------------------------------------------------------

TEST_F(BotAi, MoveSpeedFollowsWeaponFlagSpeedmodWalkAndFrameTime) {
    const struct {
        int weapon, flag, speedmod, walk;
        float frame;
        float want; // pixels to the right
    } cases[] = {
        {0, 0, 0, 0, 1, 2.4f},    {0, 0, 0, 1, 1, 1.2f},    {30, 0, 0, 0, 1, 2.4f},  {50, 0, 0, 0, 1, 3.3f},
        {50, 1, 0, 0, 1, 2.7f},   {0, 1, 0, 1, 1, 0.9f},    {0, 0, 10, 0, 1, 3.6f},  {0, 0, -15, 0, 1, 0.6f},
        {0, 0, -20, 0, 1, 0.0f},  {0, 0, -100, 0, 1, 0.0f}, {0, 0, 0, 0, 2.5f, 6.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("weapon " + std::to_string(c.weapon) + " flag " + std::to_string(c.flag) + " speedmod " +
                     std::to_string(c.speedmod) + " walk " + std::to_string(c.walk));
        place(*bot, botx, boty);
        bot->weapon = c.weapon != 0 ? bot->giveweapon(c.weapon) : nullptr;
        bot->flag = c.flag;
        bot->speedmod = c.speedmod;
        bot->net_moved = 0;
        frametime = c.frame;
        EXPECT_EQ(botmove(*bot, 90, c.walk), c.want > 0 ? 1 : 0);
        EXPECT_NEAR(bot->x - botx, c.want, 1e-3);
        EXPECT_NEAR(bot->y, boty, 1e-3);
        EXPECT_EQ(bot->net_moved, c.want > 0 ? (c.walk != 0 ? 2 : 1) : 0);
    }
}

TEST_F(BotAi, MoveRefusesNonFloorAheadAndRunsTheMoveHook) {
    luarun("moves = {} function onmove(id, x, y, walk) moves[#moves + 1] = id .. ' ' .. x .. ' ' .. y .. ' ' .. "
           "walk end addhook('move', 'onmove')");
    // The bot stands 1 pixel below the tile above it.
    place(*bot, botx, float(by * 32 + 1));
    for (int mode : {int(mode_wall), int(mode_obstacle), int(mode_deadly_abyss)}) {
        settile(bx, by - 1, mode);
        EXPECT_EQ(luaeval("ai_move(2, 0)"), "0") << "tile mode " << mode;
        EXPECT_EQ(bot->y, float(by * 32 + 1));
    }
    // The map's edge.
    place(*bot, 1, boty);
    EXPECT_EQ(luaeval("ai_move(2, 270)"), "0");
    place(*bot, botx, boty);
    EXPECT_EQ(luaeval("moves"), "{}");

    EXPECT_EQ(luaeval("ai_move(2, 180, 1)"), "1");
    EXPECT_EQ(luaeval("ai_move(2, 180.0)"), "1");
    EXPECT_EQ(luaeval("moves"), "{\"2 656 497 1\", \"2 656 499 0\"}");

    // Dead, a map change pending, or no bot: nothing moves.
    mapchanging = 1;
    EXPECT_EQ(luaeval("ai_move(2, 180)"), "0");
    mapchanging = 0;
    bot->health = 0;
    EXPECT_EQ(luaeval("ai_move(2, 180)"), "0");
    EXPECT_EQ(luaeval("ai_move(1, 180)"), "0");
    EXPECT_EQ(host->y, centre(3));
}

// ---- findroute, followroute and ai_goto ------------------------------------

TEST_F(BotAi, GotoOwnTileArrivesAndUnreachableOrOffMapTilesRoam) {
    EXPECT_EQ(luaeval("ai_goto(2, 20, 15)"), "1");
    // Tile (30, 20) walled in.
    for (int x = 29; x <= 31; ++x)
        for (int y = 19; y <= 21; ++y)
            if (x != 30 || y != 20) settile(x, y, mode_wall);
    bot->ai_goal = 0;
    EXPECT_EQ(luaeval("ai_goto(2, 30, 20)"), "0");
    EXPECT_EQ(bot->ai_goal, 5);
    EXPECT_EQ(botpathdelay, 10);
    EXPECT_TRUE(bot->ai_path.empty());
    EXPECT_GE(bot->ai_goal_timer, 25);
    // Within the pause the bot gets 0 again and no new search is made.
    botpathdelay = 4;
    EXPECT_EQ(luaeval("ai_goto(2, 30, 20)"), "0");
    EXPECT_EQ(botpathdelay, 4);

    // Off the map: roaming at once, pause or not, and no search spent.
    for (int pause : {4, 0}) {
        bot->ai_goal = 0;
        botpathdelay = pause;
        EXPECT_EQ(luaeval("ai_goto(2, 40, 3)"), "0");
        EXPECT_EQ(luaeval("ai_goto(2, -1, 3)"), "0");
        EXPECT_EQ(bot->ai_goal, 5);
        EXPECT_EQ(botpathdelay, pause);
    }
    EXPECT_EQ(luaeval("ai_goto(1, 5, 5)"), "0");
}

TEST_F(BotAi, GotoTakesTheStraightShortcutWithin220PixelsOverFloor) {
    const struct {
        const char* what;
        int tx, ty;
        int obstacle; // tile x of an obstacle on row by, 0 none
        bool straight;
    } cases[] = {
        {"6 tiles right", bx + 6, by, 0, true},
        {"6 tiles left and up", bx - 6, by - 6, 0, true},
        {"7 tiles right", bx + 7, by, 0, false},
        {"6 tiles right past an obstacle", bx + 6, by, bx + 3, false},
        {"6 tiles right past deadly floor", bx + 6, by, -(bx + 3), false},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.obstacle > 0) settile(c.obstacle, by, mode_obstacle);
        if (c.obstacle < 0) settile(-c.obstacle, by, mode_deadly_abyss);
        EXPECT_EQ(findroute(*bot, c.tx, c.ty), 1) << c.what;
        EXPECT_EQ(bot->ai_path_free, c.straight ? 1 : 0) << c.what;
        EXPECT_EQ(bot->ai_path.empty(), c.straight) << c.what;
        EXPECT_EQ(botpathdelay, c.straight ? 0 : 10) << c.what;
        if (c.straight) {
            EXPECT_EQ(bot->ai_path_freex, c.tx * 32 + 16);
            EXPECT_EQ(bot->ai_path_freey, c.ty * 32 + 16);
        } else if (!bot->ai_path.empty()) {
            EXPECT_EQ(bot->ai_path.back().x, c.tx);
            EXPECT_EQ(bot->ai_path.back().y, c.ty);
        }
        // The shot goes over the obstacle that the walk refuses.
        if (c.obstacle > 0) {
            EXPECT_EQ(luaeval("ai_freeline(2, " + std::to_string(c.tx * 32 + 16) + ", 496)"), "true");
        }
        TearDown();
    }
    SetUp();
}

TEST_F(BotAi, TwoBotsInOneFrameShareOneSearch) {
    Tpl& other = living(4, 2, centre(5), centre(20));
    other.bot = 1;
    EXPECT_EQ(luaeval("ai_goto(2, 35, 25)"), "2");
    EXPECT_FALSE(bot->ai_path.empty());
    EXPECT_EQ(luaeval("ai_goto(4, 30, 5)"), "0");
    EXPECT_TRUE(other.ai_path.empty());
    // A goal close enough for the shortcut needs no search.
    EXPECT_EQ(luaeval("ai_goto(4, 8, 22)"), "2");
    EXPECT_EQ(other.ai_path_free, 1);
    // The next frame after the pause the other bot gets its search.
    botpathdelay = 0;
    EXPECT_EQ(luaeval("ai_goto(4, 30, 5)"), "2");
    EXPECT_FALSE(other.ai_path.empty());
}

TEST_F(BotAi, GotoWalksAroundAWallToItsTile) {
    for (int y = 5; y <= 25; ++y) settile(25, y, mode_wall);
    int result = 0, frames = 0;
    for (; frames < 3000 && result != 1; ++frames) {
        ms100tick = frames % 5 == 0 ? 1 : 0;
        result = botgoto(*bot, 30, 15, 0);
        ASSERT_EQ(tileclassof(maptile.get(int(bot->x) / 32, int(bot->y) / 32)), 1);
        if (botpathdelay > 0) --botpathdelay;
    }
    EXPECT_EQ(result, 1) << "after " << frames << " frames at " << bot->x << ", " << bot->y;
    EXPECT_EQ(int(bot->x) / 32, 30);
    EXPECT_EQ(int(bot->y) / 32, 15);
}

TEST_F(BotAi, FollowRouteTakesNodesByItsRules) {
    using nodes = std::vector<Tplpathnode>;
    const struct {
        const char* what;
        float x;            // the bot's x on row by
        int nx, ny;         // the current node
        nodes path;
        int live;           // roundlive
        int want;
        float movedx;       // how far the bot went right
        int wantnx;         // the current node's x afterwards
        size_t left;        // nodes left in the list
    } cases[] = {
        {"node reached, list empty", botx, bx, by, {}, 1, 0, 0, bx, 0},
        {"node reached within 6 pixels", botx + 6, bx, by, {{bx + 1, by}, {bx + 2, by}}, 1, 1, 0, bx + 1, 1},
        {"node 7 pixels away is walked to", botx + 7, bx, by, {{bx + 1, by}}, 1, 1, -2.4f, bx, 1},
        {"node far away, next adjacent", botx, -100, -100, {{bx + 1, by}}, 1, 1, 0, bx + 1, 0},
        {"node far away, next not adjacent", botx, -100, -100, {{bx + 2, by}}, 1, 0, 0, -100, 1},
        {"node next door", botx, bx + 1, by, {}, 1, 1, 2.4f, bx + 1, 0},
        {"node next door, round not live", botx, bx + 1, by, {}, 0, 1, 0, bx + 1, 0},
    };
    for (const auto& c : cases) {
        place(*bot, c.x, boty);
        bot->ai_path_free = 0;
        bot->ai_path_nx = c.nx;
        bot->ai_path_ny = c.ny;
        bot->ai_path = c.path;
        roundlive = c.live;
        EXPECT_EQ(followroute(*bot, 0), c.want) << c.what;
        EXPECT_NEAR(bot->x - c.x, c.movedx, 1e-3) << c.what;
        EXPECT_EQ(bot->ai_path_nx, c.wantnx) << c.what;
        EXPECT_EQ(bot->ai_path.size(), c.left) << c.what;
    }
    // The direction is kept whether the bot moves or not.
    EXPECT_EQ(bot->ai_path_rot, 90);
}

TEST_F(BotAi, FollowRouteStraightEndsAtTheGoalTileOrWhenTheLineCloses) {
    bot->ai_path_free = 1;
    bot->ai_path_freex = int(centre(bx + 3));
    bot->ai_path_freey = int(centre(by - 3));
    EXPECT_EQ(followroute(*bot, 0), 1);
    EXPECT_EQ(bot->ai_path_rot, 45);
    EXPECT_GT(bot->x, botx);
    // A wall across the line counts only when the line is tested again.
    settile(bx + 1, by - 1, mode_wall);
    settile(bx + 2, by - 2, mode_wall);
    EXPECT_EQ(followroute(*bot, 0), 1);
    ms100tick = 1;
    EXPECT_EQ(followroute(*bot, 0), 0);
    EXPECT_EQ(bot->ai_path_free, 0);
    // On the goal's tile the straight walk is done.
    bot->ai_path_free = 1;
    place(*bot, centre(bx + 3) + 10, centre(by - 3) - 10);
    EXPECT_EQ(followroute(*bot, 0), 0);
}

// ---- botroam ---------------------------------------------------------------

TEST_F(BotAi, RoamPicksTheLongestRunAndItsDuration) {
    const struct {
        const char* what;
        std::vector<std::array<int, 2>> walls;
        int ring;           // walls all round at this distance in tiles, 0 none
        float rot;
        int dir;            // the winning direction, before the random turn
        int lo, hi;         // the duration range
    } cases[] = {
        {"open floor keeps the rotation", {}, 0, 0, 0, 50, 100},
        {"open floor keeps the rotation cut", {}, 0, 100.9f, 100, 50, 100},
        {"a wall ahead turns to the first long run", {{bx, by - 2}}, 0, 0, 45, 50, 100},
        // Only the last direction examined (315) is short: the winner's run
        // decides the duration.
        {"a wall at the last direction", {{bx - 1, by - 1}}, 0, 0, 0, 50, 100},
        {"a room of five tiles keeps the rotation by its bonus", {}, 3, 0, 0, 30, 80},
        {"a cell of one tile", {}, 1, 90, 90, 25, 50},
        {"a cell of one tile, turned", {}, 1, 370, 10, 25, 50},
    };
    for (const auto& c : cases) {
        SetUp();
        for (const auto& w : c.walls) settile(w[0], w[1], mode_wall);
        const int ring = c.ring;
        if (ring > 0)
            for (int x = bx - ring; x <= bx + ring; ++x)
                for (int y = by - ring; y <= by + ring; ++y)
                    if (std::abs(x - bx) == ring || std::abs(y - by) == ring) settile(x, y, mode_wall);
        bot->rot = c.rot;
        for (int i = 0; i < 20; ++i) {
            botroam(*bot);
            EXPECT_GE(bot->ai_goal_mode, c.dir - 15) << c.what;
            EXPECT_LE(bot->ai_goal_mode, c.dir + 15) << c.what;
            EXPECT_GE(bot->ai_goal_timer, c.lo) << c.what;
            EXPECT_LE(bot->ai_goal_timer, c.hi) << c.what;
        }
        TearDown();
    }
    SetUp();
}

// ---- iattack -----------------------------------------------------------------

TEST_F(BotAi, AttackChoosesTheWeaponByBotWeaponsAndSlot) {
    // Types: 30 AK-47 (primary), 1 USP (secondary), 50 Knife (melee), 51 HE
    // (grenade, two: one is thrown), 55 Bomb (slot 5), 7 a type without a
    // row. Items are {type, spare, clip}; the first is held.
    using items = std::vector<std::array<int, 3>>;
    const struct {
        int mode; // bot_weapons
        items carried;
        int infammo;
        int want; // held afterwards
    } cases[] = {
        {1, {{30, 90, 30}, {50, 0, 0}}, 0, 50},
        {1, {{50, 0, 0}, {30, 90, 30}}, 0, 50},
        {1, {{30, 90, 30}}, 0, 30},                         // no melee item to take
        {2, {{1, 0, 0}, {50, 0, 0}}, 0, 50},                // empty secondary
        {2, {{1, 0, 0}}, 0, 1},                             // empty secondary, no melee item
        {2, {{30, 90, 30}, {1, 100, 12}}, 0, 1},
        {2, {{30, 90, 30}, {1, 0, 0}}, 0, 30},              // the secondary is empty too
        {2, {{30, 90, 30}, {1, 0, 0}}, 1, 1},               // but ammunition is infinite
        {2, {{30, 90, 30}}, 0, 30},                         // no secondary item to take
        {0, {{30, 0, 0}, {1, 100, 12}}, 0, 1},              // empty primary: the best weapon
        {0, {{30, 90, 30}, {1, 100, 12}}, 0, 30},           // a primary with ammunition stays
        {0, {{1, 100, 12}, {30, 90, 30}}, 0, 30},           // a secondary gives way to a loaded primary
        {0, {{1, 100, 12}, {30, 0, 0}}, 0, 1},              // but not to an empty one
        {0, {{50, 0, 0}, {30, 90, 30}, {51, 0, 2}}, 0, 51}, // mode 0 throws its grenades first
        {3, {{50, 0, 0}, {30, 90, 30}, {51, 0, 2}}, 0, 30},
        {4, {{1, 0, 0}, {30, 90, 30}}, 0, 30},
        {5, {{55, 0, 1}, {1, 100, 12}}, 0, 1},              // slot 5: the best weapon
        {6, {{30, 0, 0}, {1, 0, 0}}, 0, 50},                // nothing loaded: the side's melee weapon
        {7, {{1, 100, 12}}, 0, 1},
        {0, {{7, 10, 10}, {30, 90, 30}}, 0, 7},             // a type without a row: nothing chosen
    };
    for (const auto& c : cases) {
        std::string what = "bot_weapons " + std::to_string(c.mode) + ":";
        for (const auto& it : c.carried) {
            what += " ";
            what += std::to_string(it[0]);
        }
        cfg::bot_weapons = c.mode;
        cfg::mp_infammo[1] = uint8_t(c.infammo);
        bot->firetimer.reset();
        bot->reload = 0;
        arm(c.carried);
        iattack(*bot);
        EXPECT_EQ(held(), c.want) << what;
    }
}

TEST_F(BotAi, AttackFiresALoadedWeaponReloadsAnEmptyOneAndWaitsForTheTimers) {
    cfg::bot_weapons = 0;
    arm({{30, 90, 30}});
    bot->rot = 180;
    iattack(*bot);
    EXPECT_EQ(bot->weapon->ammoin, 29);
    // The shot set the fire timer: nothing until it runs out.
    iattack(*bot);
    EXPECT_EQ(bot->weapon->ammoin, 29);
    clockms = clockadd(clockms, 1000);
    iattack(*bot);
    EXPECT_EQ(bot->weapon->ammoin, 28);

    arm({{30, 90, 0}});
    bot->firetimer.reset();
    iattack(*bot);
    EXPECT_EQ(bot->reload, 1);
    EXPECT_EQ(bot->weapon->ammoin, 0);

    // Holding nothing: nothing is chosen or fired.
    arm({{30, 90, 30}});
    bot->weapon = nullptr;
    bot->reload = 0;
    bot->firetimer.reset();
    EXPECT_EQ(luaeval("ai_iattack(2)"), "");
    EXPECT_EQ(bot->weapon, nullptr);
    EXPECT_EQ(bot->getweapon(30)->ammoin, 30);
}

// ---- ai_respawn ----------------------------------------------------------------

TEST_F(BotAi, RespawnWaitsForTheDelayOnTheWrappingClock) {
    const struct {
        const char* what;
        int mode, team, delay;
        int32_t now, died;
        bool spawned;
    } cases[] = {
        {"standard has no respawn", 0, 2, 0, 500000, 0, false},
        {"deathmatch, no delay", 1, 2, 0, 500000, 499999, true},
        {"delay 3, 2.9 s waited", 1, 2, 3, 500000, 497100, false},
        {"delay 3, 3 s waited", 1, 2, 3, 500000, 497000, true},
        {"delay 3 across the clock's wrap", 1, 2, 3, INT32_MIN + 1000, INT32_MAX - 2000, true},
        {"delay 3 across the wrap, too soon", 1, 2, 3, INT32_MIN + 500, INT32_MAX - 2000, false},
        {"spectator", 1, 0, 0, 500000, 0, false},
        {"VIP", 1, 3, 0, 500000, 0, true},
    };
    for (const auto& c : cases) {
        SetUp();
        cfg::sv_gamemode[1] = uint8_t(c.mode);
        cfg::mp_respawndelay[1] = c.delay;
        clockms = c.now;
        bot->health = 0;
        bot->team = c.team;
        bot->respawn = Ttimer::set(0);
        bot->respawn->time = c.died;
        EXPECT_EQ(luaeval("ai_respawn(2)"), "") << c.what;
        EXPECT_EQ(bot->health > 0, c.spawned) << c.what;
        TearDown();
    }
    SetUp();
    // A living bot is left alone.
    cfg::sv_gamemode[1] = 1;
    bot->health = 50;
    luaeval("ai_respawn(2)");
    EXPECT_EQ(bot->health, 50);
}

// ---- the script's numbers ------------------------------------------------------

TEST_F(BotAi, ScriptNumbersWithoutAnIntegerFormAreRefused) {
    bot->ai_aim_tx = 11;
    bot->ai_aim_ty = 12;
    const char* refused[] = {
        "ai_aim(2, '1e999', 0)", "ai_aim(2, 0, 0/0)",   "ai_aim(2, 1e300, 0)",  "ai_aim(2, -2^31 - 1, 0)",
        "ai_rotate(2, 1/0)",     "ai_rotate(2, 0/0)",   "ai_rotate(2, 1e300)",  "ai_rotate(2, '1e999')",
        "ai_move(2, '1e999')",   "ai_move(2, -1/0)",    "ai_move(2, 1e300)",    "ai_goto(2, 1e300, 3)",
    };
    for (const char* call : refused) {
        EXPECT_THAT(luaeval(call), ::testing::StartsWith("error: ")) << call;
        EXPECT_EQ(bot->ai_aim_tx, 11) << call;
        EXPECT_EQ(bot->ai_aim_ty, 12) << call;
        EXPECT_EQ(bot->rot, 0) << call;
        EXPECT_EQ(bot->x, botx) << call;
    }
    EXPECT_EQ(luaeval("ai_aim(2, 2^31 - 1, -2^31)"), "");
    EXPECT_EQ(bot->ai_aim_tx, INT32_MAX);
    EXPECT_EQ(bot->ai_aim_ty, INT32_MIN);
}

TEST_F(BotAi, RotateKeepsTheDirectionIn0To360AndAimsAhead) {
    const struct {
        const char* dir;
        float rot;
        int aimx, aimy;
    } cases[] = {
        {"90", 90, 756, 496},        {"725.5", 5.5f, 665, 396}, {"-90", 270, 556, 496},
        {"-720", 0, 656, 396},       {"360", 0, 656, 396},      {"2^31 - 1", 127, 735, 556},
    };
    for (const auto& c : cases) {
        bot->net_rotated = 0;
        EXPECT_EQ(luaeval(std::string("ai_rotate(2, ") + c.dir + ")"), "") << c.dir;
        EXPECT_FLOAT_EQ(bot->rot, c.rot) << c.dir;
        EXPECT_EQ(bot->ai_aim_tx, c.aimx) << c.dir;
        EXPECT_EQ(bot->ai_aim_ty, c.aimy) << c.dir;
        EXPECT_EQ(bot->net_rotated, 1) << c.dir;
    }
    // Not a bot: nothing turns.
    host->rot = 45.5f;
    luaeval("ai_rotate(1, 90)");
    EXPECT_EQ(host->rot, 45.5f);
}

// ---- the small actions ------------------------------------------------------

TEST_F(BotAi, ActionsReachTheGameForBotsOnly) {
    luaeval("ai_debug(2, 'going home')");
    luaeval("ai_debug(1, 'not a bot')");
    EXPECT_EQ(bot->ai_debugtext, "going home");
    EXPECT_EQ(host->ai_debugtext, "");

    arm({{30, 90, 30}, {1, 100, 12}});
    luaeval("ai_selectweapon(2, 1)");
    EXPECT_EQ(held(), 1);
    luaeval("ai_selectweapon(2, 20)"); // not carried: the held weapon stays
    EXPECT_EQ(held(), 1);
    luaeval("ai_selectweapon(1, 1)");
    EXPECT_EQ(host->weapon->typ, 30);

    luaeval("ai_drop(2)");
    EXPECT_EQ(bot->getweapon(1), nullptr);
    luaeval("ai_drop(1)");
    EXPECT_NE(host->getweapon(30), nullptr);

    luarun("heard = {} function note(...) heard[#heard + 1] = table.concat({...}, ' ') end "
           "addhook('say', 'note') addhook('sayteam', 'note') addhook('radio', 'note')");
    for (const char* call : {"ai_say(2, 'hello')", "ai_sayteam(2, 'cover me')", "ai_radio(2, 7)", "ai_say(1, 'host')",
                             "ai_radio(3, 1)"})
        luaeval(call);
    EXPECT_EQ(luaeval("heard"), "{\"2 hello\", \"2 cover me\", \"2 7\"}");
}

TEST_F(BotAi, BuyAndUseServeAnyPlayer) {
    luarun("asked = {} function note(...) asked[#asked + 1] = table.concat({...}, ' ') end "
           "addhook('buy', 'note') addhook('use', 'note')");
    luaeval("ai_buy(1, 30)");
    luaeval("ai_use(1)");
    luaeval("ai_buy(2, 1)");
    EXPECT_EQ(luaeval("asked[1]"), "\"1 30\"");
    EXPECT_EQ(luaeval("asked[#asked]"), "\"2 1\"");
    EXPECT_THAT(luaeval("asked[2]"), ::testing::StartsWith("\"1 0"));
}

// ---- on a shipped map ----------------------------------------------------------

using BotAiGame = GameDriver;

TEST_F(BotAiGame, ABotWalksToTheOtherSpawnAndTheHostBuysThroughTheBotApi) {
    cfg::sv_gamemode[0] = 1; // Deathmatch: no round ends, no buy time
    cfg::mp_freezetime[0] = 0;
    cfg::bot_count = 0;
    ASSERT_NO_FATAL_FAILURE(host("de_foundry"));
    ASSERT_NO_FATAL_FAILURE(step(3));
    Tgui_win::closeall();
    cfg::bot_freeze = 1; // no bot script steers the walker: the test does
    changeteam(localid(), 1, 0, 1, 0, 0);
    ASSERT_NO_FATAL_FAILURE(step());
    ASSERT_NE(localplayer, nullptr);
    if (localplayer->health <= 0) spawnplayer(localid(), nullptr, 1, -1, -1);
    ASSERT_GT(localplayer->health, 0);

    // ai_buy and ai_use serve any player: the host's own buys at its spawn.
    localplayer->money = 16000;
    ASSERT_EQ(luastring("ai_buy(" + std::to_string(localid()) + ", 30) ai_use(" + std::to_string(localid()) + ")",
                        0, 0),
              0);
    EXPECT_NE(localplayer->getweapon(30), nullptr) << ::testing::PrintToString(hudcentre());

    Tpl* walker = Tpl::add(1);
    ASSERT_NE(walker, nullptr);
    walker->name = "Walker";
    walker->bot = 1;
    const int id = walker->id;
    changeteam(id, 2, 4, 0, 1, 0);
    spawnplayer(id, nullptr, 1, -1, -1);
    ASSERT_NO_FATAL_FAILURE(step());
    walker = Tpl::get(id);
    ASSERT_NE(walker, nullptr);
    ASSERT_GT(walker->health, 0);
    ASSERT_GT(roundlive, 0);

    // The Terrorists' spawn point farthest from the walker.
    int tx = -1, ty = -1;
    double far = -1;
    entlist.each([&](Te& e) {
        if (e.typ != ent_info_t) return;
        const double d = std::hypot(e.x * 32 + 16 - walker->x, e.y * 32 + 16 - walker->y);
        if (d > far) {
            far = d;
            tx = e.x;
            ty = e.y;
        }
    });
    ASSERT_GE(tx, 0);
    ASSERT_GT(far, 20 * 32) << "no long walk on this map";
    localplayer->team = 0; // out of the way
    localplayer->health = 0;

    int result = 0, frames = 0;
    for (; frames < 6000 && result != 1; ++frames) {
        ASSERT_NE(walker = Tpl::get(id), nullptr);
        ASSERT_GT(walker->health, 0) << "frame " << frames;
        ASSERT_EQ(luastring("walked = ai_goto(" + std::to_string(id) + ", " + std::to_string(tx) + ", " +
                                std::to_string(ty) + ")",
                            0, 0),
                  0);
        lua_getglobal(luastate, "walked");
        result = int(lua_tointeger(luastate, -1));
        lua_pop(luastate, 1);
        ASSERT_EQ(tileclassof(maptile.get(int(walker->x) / 32, int(walker->y) / 32)), 1)
            << "on a tile that is not floor at frame " << frames;
        if (botpathdelay > 0) --botpathdelay;
        ASSERT_NO_FATAL_FAILURE(step());
    }
    EXPECT_EQ(result, 1) << "after " << frames << " frames the walker stands at " << walker->x << ", " << walker->y
                         << " for tile " << tx << ", " << ty;
}

} // namespace
} // namespace fw::testing
