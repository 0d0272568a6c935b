// Building and setting down mines: the host's checks and their codes in
// order, what each type becomes, the limits, the removal form, the laser
// mine's wall, the tools, the scripts' say, message 34 both ways, the
// client's side, the place rule, and hostile values from clients and from
// a server.
#include "app/reset.h"
#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "rules/build.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/objectfixture.h"
#include "wire/messages.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"
#include "support/nonfinite.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace fw {
namespace {

using fw::testing::inf;
using fw::testing::nan;

using lines = std::vector<std::string>;

constexpr int wrench = 74, mine = 77, lasermine = 87;

// Message 34 as the host announces it, and as the watch notes it.
std::string message34(int id, int team, int type, int tx, int ty, int mode, float rot, int money, int oid) {
    return wire::write(wire::build{id, team, type, tx, ty, mode, rot, money, oid});
}
std::string announced(int id, int team, int type, int tx, int ty, int mode, float rot, int money, int oid) {
    return "sendtojoined " + hexbytes(message34(id, team, type, tx, ty, mode, rot, money, oid)) + " 1";
}

class CombatBuild : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::objectmap(19, 19, 10000, 5);
        initparticlelists();
        // Tileset tile 0 is floor and 1 wall, so a refresh around a new
        // object keeps the map as the test made it.
        tilecount = 1;
        tilemode = {mode_floor_dirt, mode_wall};
        mapframe.fill(0);
        defineitems();
        testing::namedobjecttypes();
        for (int t : {562, 710, 711, 712, 713, 714, 715, 716}) langtexts[size_t(t)] = "text " + itos(t);
        calllog::lines.clear();
        testing::clearhudqueues();
    }
    void TearDown() override { resetprocess(); }

    // A living builder standing in the middle of tile (tx, ty) with a
    // wrench and money.
    static Tpl& builder(int id = 1, int team = 1, int tx = 5, int ty = 5, int money = 10000) {
        Tpl& p = testing::playerat(id, team, float(tx * 32 + 16), float(ty * 32 + 16));
        p.name = "Builder" + itos(id);
        p.money = money;
        Titem::give(id, wrench, -1, -1);
        return p;
    }
    static Tdo& owned(int typ, int tx, int ty, int team, int owner) {
        Tdo& o = testing::objectat(1000 + int(dolist.size()), typ, tx, ty, team);
        o.player = owner;
        return o;
    }
    // A host's build by player 1 as a client's request brings it.
    static void ask(int type, int tx, int ty, float rot = 0, int id = 1, int mode = 0) {
        build(id, 0, type, tx, ty, mode, rot, 0, 0, 1);
    }
    // The type or refusal code of the only message 34 sent since the last
    // look; -1 when nothing was announced.
    static int outcome() {
        int code = -1;
        for (const std::string& l : testing::takecalls()) {
            if (l.rfind("sendtojoined 22 ", 0) != 0) continue;
            EXPECT_EQ(code, -1) << "announced twice";
            code = int(std::stoul(l.substr(22, 2), nullptr, 16));
        }
        return code;
    }
    static void wallat(int tx, int ty) {
        mapframe.set(tx, ty, 1);
        maptile.set(tx, ty, mode_wall);
    }
};

// Each check refuses with its code, and the checks run in their order: an
// earlier refusal stands against later ones, except the unbuildable list.
TEST_F(CombatBuild, RefusalCodesComeInOrder) {
    const struct {
        const char* what;
        int type, tx, ty;
        std::function<void(Tpl&)> setup;
        int code;
    } cases[] = {
        {"299 for a 300 barricade", 1, 6, 5, [](Tpl& p) { p.money = 299; }, 254},
        {"no money beats a pending site", 1, 6, 5,
         [](Tpl& p) {
             p.money = 0;
             owned(10, 3, 3, 1, 1);
         },
         254},
        {"a second site", 3, 6, 5, [](Tpl&) { owned(10, 3, 3, 1, 1); }, 248},
        {"someone else's site is none of his", 3, 6, 5, [](Tpl&) { owned(10, 3, 3, 1, 2); }, 10},
        {"a pending site beats the place", 3, 9, 9, [](Tpl&) { owned(10, 3, 3, 1, 1); }, 248},
        {"two tiles away", 1, 7, 5, [](Tpl&) {}, 255},
        {"on his own tile", 1, 5, 5, [](Tpl&) {}, 255},
        {"a wall", 1, 6, 5, [](Tpl&) { wallat(6, 5); }, 255},
        {"a player on the tile", 1, 6, 5, [](Tpl&) { testing::playerat(2, 2, 6 * 32 + 20, 5 * 32 + 10); },
         252},
        {"a bad place beats the site type", 10, 7, 5, [](Tpl&) { dotprice[10] = 100; }, 255},
        {"the site itself", 10, 6, 5, [](Tpl&) { dotprice[10] = 100; }, 253},
        {"a dual turret is beyond anybody's money", 11, 6, 5, [](Tpl& p) { p.money = 16000; }, 254},
        {"a negative price", 1, 6, 5, [](Tpl&) { dotprice[1] = -1; }, 253},
        {"a price above 16000 he can pay", 1, 6, 5,
         [](Tpl& p) {
             dotprice[1] = 16001;
             p.money = 20000;
         },
         253},
        {"the site type beats the limit", 10, 6, 5,
         [](Tpl&) {
             dotprice[10] = 100;
             dotlimit[10] = 0;
         },
         253},
        {"five gate fields", 6, 6, 5,
         [](Tpl&) {
             for (int i = 0; i < 5; ++i) owned(6, 10 + i, 1, 1, 1);
         },
         251},
        {"gate fields of his other side do not count", 6, 6, 5,
         [](Tpl&) {
             for (int i = 0; i < 5; ++i) owned(6, 10 + i, 1, 2, 1);
         },
         10},
        {"listed", 3, 6, 5, [](Tpl&) { cfg::mp_unbuildable = "wall i, Turret"; }, 249},
        {"listed turret", 8, 6, 5, [](Tpl&) { cfg::mp_unbuildable = "wall i, Turret"; }, 249},
        {"not listed", 4, 6, 5, [](Tpl&) { cfg::mp_unbuildable = "wall i, Turret"; }, 10},
        {"all", 13, 6, 5, [](Tpl&) { cfg::mp_unbuildable = " ALL "; }, 249},
        {"listed beats no money", 3, 6, 5,
         [](Tpl& p) {
             p.money = 0;
             cfg::mp_unbuildable = "Wall I";
         },
         249},
        {"listed beats the place", 3, 9, 9, [](Tpl&) { cfg::mp_unbuildable = "Wall I"; }, 249},
        {"listed beats the limit", 6, 6, 5,
         [](Tpl&) {
             cfg::mp_unbuildable = "gate field";
             for (int i = 0; i < 5; ++i) owned(6, 10 + i, 1, 1, 1);
         },
         249},
        {"mines are never listed", 20, 5, 5, [](Tpl&) { cfg::mp_unbuildable = "all,mine"; }, 20},
        {"a dispenser near the team's", 7, 6, 5, [](Tpl&) { owned(7, 11, 5, 1, 2); }, 250},
        {"a dispenser site counts too", 7, 6, 5, [](Tpl&) { owned(10, 11, 5, 1, 2); }, 250},
        {"far enough", 7, 6, 5, [](Tpl&) { owned(7, 13, 5, 1, 2); }, 10},
        {"the other team's", 7, 6, 5, [](Tpl&) { owned(7, 11, 5, 2, 2); }, 10},
        {"the limit beats the distance", 7, 6, 5, [](Tpl&) { owned(7, 11, 5, 1, 1); }, 251},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Tpl& p = builder();
        Titem::give(1, mine, -1, -1);
        c.setup(p);
        calllog::lines.clear();
        testing::clearhudqueues();
        ask(c.type, c.tx, c.ty);
        EXPECT_EQ(outcome(), c.code);
        TearDown();
    }
}

// Each building type becomes what it becomes: most first stand as a
// construction site for their time, wire comes shaking, the rest at once.
TEST_F(CombatBuild, EachTypeIsMadeByItsPlan) {
    const struct {
        int type, made, mode, ms;
    } cases[] = {
        {1, 10, 1, 1000},   {2, 2, 60, 0},    {3, 10, 3, 2000}, {4, 10, 4, 3000}, {5, 10, 5, 4000},
        {6, 10, 6, 3000},   {7, 10, 7, 5000}, {8, 10, 8, 5000}, {9, 10, 9, 5000}, {13, 10, 13, 3000},
        {14, 10, 14, 3000}, {11, 11, 0, 0},   {15, 15, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        dotprice[11] = dotprice[15] = 100; // within reach, so the upgrades can be asked for
        builder(1, 1, 5, 5, 9000);
        ask(c.type, 5, 6, 33.5f);
        Tdo* o = Tdo::get(1);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->typ, c.made);
        EXPECT_EQ(o->mode, c.mode);
        EXPECT_EQ(o->player, 1);
        EXPECT_EQ(o->team, 1);
        EXPECT_EQ(o->rot, 33.5f);
        EXPECT_EQ(o->x, 5 * 32);
        EXPECT_EQ(o->y, 6 * 32);
        if (c.ms == 0) {
            EXPECT_EQ(o->t1, nullptr);
        } else {
            ASSERT_NE(o->t1, nullptr);
            EXPECT_EQ(o->t1->time, 10000 + c.ms);
        }
        EXPECT_EQ(Tpl::get(1)->money, 9000 - dotprice[size_t(c.type)]);
        TearDown();
    }
}

// A built barricade: the money goes, the object stands, the smoke and sound
// come, and every joined player hears of it byte for byte.
TEST_F(CombatBuild, ABuildIsAnnouncedToEveryJoinedPlayer) {
    Tpl& p = builder(3, 3, 5, 5, 1000); // the VIP builds for his side, team 2
    Tpl& q = testing::playerat(4, 1, 300, 300);
    q.con = Tudp_con::Create(0x7F000001, 40004);
    q.net_mode = 1;
    ask(1, 4, 4, -12.25f, 3, 7);
    EXPECT_EQ(p.money, 700);
    Tdo* o = Tdo::get(1);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->team, 2);
    const lines calls = testing::takecalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), announced(3, 2, 10, 4, 4, 1, -12.25f, 700, 1));
    ASSERT_NE(q.con->lp, nullptr);
    EXPECT_EQ(hexbytes(q.con->lp->d), "22 03 02 0A 04 00 04 00 01 00 00 44 C1 BC 02 01 00");
    EXPECT_EQ(q.con->lp->id % 2, 0); // reliable
}

// A refusal goes to everybody with the tile, the asked rotation and the
// builder's money, but no type and no object; only the builder's own screen
// explains it.
TEST_F(CombatBuild, ARefusalIsAnnouncedAndExplainedToTheBuilderOnly) {
    Tpl& p = builder(1, 1, 5, 5, 250);
    ask(1, 6, 5, 90);
    EXPECT_EQ(testing::takecalls(), (lines{announced(1, 1, 254, 6, 5, 0, 90, 250, 0)}));
    localplayer = &p;
    ask(1, 6, 5, 90);
    EXPECT_EQ(testing::takecalls(),
              (lines{announced(1, 1, 254, 6, 5, 0, 90, 250, 0), "centre text 562 255 0 0 5000"}));
    // The host's own build that works shows his money going.
    p.money = 1000;
    ask(1, 6, 5, 90);
    const lines calls = testing::takecalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "money 300 255 0 0"), calls.end());
    EXPECT_EQ(testing::hudpart(calls, false).back(), announced(1, 1, 10, 6, 5, 1, 90, 700, 1));
}

// Every level of turret counts against the turret limit.
TEST_F(CombatBuild, UpgradedTurretsCountAgainstTheTurretLimit) {
    for (int level : {8, 11, 12}) {
        SCOPED_TRACE(level);
        SetUp();
        builder();
        owned(level, 10, 10, 1, 1);
        ask(8, 6, 5);
        EXPECT_EQ(outcome(), 251);
        TearDown();
    }
    SetUp();
    builder();
    owned(12, 10, 10, 2, 1); // on his other side: not his any more
    owned(8, 11, 11, 1, 2);  // a teammate's
    ask(8, 6, 5);
    EXPECT_EQ(outcome(), 10);
}

// The removal form takes the player's own buildings of the type on his side,
// the upgraded kinds with it, and announces nothing.
TEST_F(CombatBuild, TheRemovalFormDestroysThePlayersBuildingsOfTheType) {
    const struct {
        int type;
        std::vector<int> gone;
    } cases[] = {
        {8, {8, 11, 12}}, {9, {9, 15}}, {7, {7}}, {6, {6}}, {13, {13}}, {14, {14}},
        {15, {15}},       {1, {}},      {10, {}}, {20, {}}, {255, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        builder();
        const int kinds[] = {1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20};
        for (size_t i = 0; i < std::size(kinds); ++i) owned(kinds[i], int(i), 1, 1, 1);
        Tdo& other = owned(c.type == 255 ? 8 : c.type, 1, 12, 1, 2); // a teammate's
        Tdo& away = owned(c.type == 255 ? 8 : c.type, 2, 12, 2, 1);  // his own on the other side
        const int otherid = other.id, awayid = away.id;
        calllog::lines.clear();
        testing::clearhudqueues();
        build(1, 0, c.type, 65535, 65535, 0, 0, 0, 0, 1);
        std::vector<int> left;
        dolist.each([&](Tdo& o) {
            if (o.id != otherid && o.id != awayid) left.push_back(o.typ);
        });
        for (int t : kinds) {
            const bool goes = std::find(c.gone.begin(), c.gone.end(), t) != c.gone.end();
            EXPECT_EQ(std::find(left.begin(), left.end(), t) == left.end(), goes) << t;
        }
        EXPECT_NE(Tdo::get(otherid), nullptr);
        EXPECT_NE(Tdo::get(awayid), nullptr);
        EXPECT_EQ(outcome(), -1);
        TearDown();
    }
}

// A laser mine goes against the wall the player faces and points its beam
// away from it; without a wall there it is refused with 255 and kept.
TEST_F(CombatBuild, ALaserMineHangsOnTheWallThePlayerFaces) {
    const struct {
        float rot;
        int wallx, wally, dir;
    } cases[] = {
        {0, 5, 4, 0},   {30, 5, 4, 0},  {330, 5, 4, 0}, {-20, 5, 4, 0}, {60, 6, 5, 1},
        {90, 6, 5, 1},  {120, 6, 5, 1}, {150, 5, 6, 2}, {180, 5, 6, 2}, {210, 5, 6, 2},
        {240, 4, 5, 3}, {270, 4, 5, 3}, {-90, 4, 5, 3}, {720, 5, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rot);
        SetUp();
        Tpl& p = builder();
        p.rot = c.rot;
        Titem::give(1, lasermine, -1, 2);
        wallat(c.wallx, c.wally);
        calllog::lines.clear();
        testing::clearhudqueues();
        ask(21, 5, 5, 123);
        Tdo* o = Tdo::get(1);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->typ, 21);
        EXPECT_EQ(o->rot, float(c.dir));
        EXPECT_EQ(o->mode, 0);
        ASSERT_NE(o->t1, nullptr);
        EXPECT_EQ(o->t1->time, 12500); // it arms after 2.5 s
        EXPECT_EQ(Titem::counttypeammoinatplayer(1, lasermine), 1);
        ASSERT_NE(p.firetimer, nullptr);
        EXPECT_EQ(p.firetimer->time, 10000 + itemrate[lasermine] * 40);
        EXPECT_EQ(p.knifeslash, 8);
        const lines calls = testing::takecalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), announced(1, 1, 21, 5, 5, 0, float(c.dir), 10000, 1));
        TearDown();

        // Facing floor: refused, the mine and the timer as they were.
        SetUp();
        Tpl& f = builder();
        f.rot = c.rot;
        Titem::give(1, lasermine, -1, 2);
        // Walls on every other side.
        wallat(5, 4);
        wallat(6, 5);
        wallat(5, 6);
        wallat(4, 5);
        mapframe.set(c.wallx, c.wally, 0);
        maptile.set(c.wallx, c.wally, mode_floor_dirt);
        calllog::lines.clear();
        testing::clearhudqueues();
        ask(21, 5, 5, 123);
        EXPECT_EQ(Tdo::get(1), nullptr);
        EXPECT_EQ(outcome(), 255);
        EXPECT_EQ(Titem::counttypeammoinatplayer(1, lasermine), 2);
        EXPECT_EQ(f.knifeslash, 0);
        TearDown();
    }
    // At the map's edge the wall would lie outside it.
    SetUp();
    Tpl& p = builder(1, 1, 0, 5);
    p.rot = 270;
    Titem::give(1, lasermine, -1, -1);
    ask(21, 0, 5);
    EXPECT_EQ(outcome(), 255);
}

// The laser mine a player set down arms by itself once its 2.5 s are up.
TEST_F(CombatBuild, ABuiltLaserMineArmsAfterTwoAndAHalfSeconds) {
    Tpl& p = builder();
    p.rot = 0;
    Titem::give(1, lasermine, -1, -1);
    wallat(5, 4);
    ask(21, 5, 5);
    ASSERT_NE(Tdo::get(1), nullptr);
    // He steps out of the beam before it arms.
    p.x = p.y = 9 * 32 + 16;
    p.tilex = p.tiley = 9;
    testing::takecalls();
    clockms += 2499;
    Tdo::draw_wall();
    ASSERT_NE(Tdo::get(1), nullptr);
    EXPECT_EQ(Tdo::get(1)->mode, 0);
    EXPECT_EQ(testing::takecalls(), lines{});
    clockms += 1;
    Tdo::draw_wall();
    ASSERT_NE(Tdo::get(1), nullptr);
    EXPECT_EQ(Tdo::get(1)->mode, 1);
    EXPECT_EQ(testing::takecalls(), lines{"sendtojoined 24 01 00 05 1"});
}

// A mine is set down on the player's own tile, one from his stack, and he
// cannot fire for the mine's rate; a refused one costs nothing.
TEST_F(CombatBuild, AMineTakesOneFromTheStackAndTheFireTimer) {
    Tpl& p = builder();
    Titem::give(1, mine, -1, 2);
    p.firetimer = Ttimer::set(0);
    ask(20, 5, 5);
    Tdo* o = Tdo::get(1);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->typ, 20);
    EXPECT_EQ(o->t1, nullptr);
    EXPECT_EQ(p.money, 10000);
    EXPECT_EQ(Titem::counttypeammoinatplayer(1, mine), 1);
    EXPECT_EQ(p.firetimer->time, 10000 + itemrate[mine] * 40);
    EXPECT_EQ(p.knifeslash, 8);
    EXPECT_EQ(outcome(), 20);
    // The second one is the last of the stack: it goes with it.
    ask(20, 6, 5);
    EXPECT_EQ(outcome(), 20);
    EXPECT_EQ(Titem::counttypeatplayer(1, mine), 0);
    // A refused mine keeps the stack and the timer.
    Titem::give(1, mine, -1, 2);
    p.knifeslash = 0;
    p.firetimer->reset(0);
    ask(20, 5, 5); // a mine lies there already
    EXPECT_EQ(outcome(), 255);
    EXPECT_EQ(Titem::counttypeammoinatplayer(1, mine), 2);
    EXPECT_EQ(p.firetimer->time, 10000);
    EXPECT_EQ(p.knifeslash, 0);
}

// Building without the tool is a cheat: one console line, nothing sent,
// nothing made.
TEST_F(CombatBuild, MissingToolsAreConsoleErrors) {
    const struct {
        int type;
        const char* line;
    } cases[] = {
        {1, " tries to build without having a wrench!"},
        {9, " tries to build without having a wrench!"},
        {20, " tries to setup a mine without having one!"},
        {21, " tries to setup a laser mine without having one!"},
        {22, " tries to build something custom which is not possible!"},
        {23, " tries to build something custom which is not possible!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        Tpl& p = testing::playerat(1, 1, 5 * 32 + 16, 5 * 32 + 16);
        p.name = "Cheater";
        p.money = 10000;
        p.rot = 90;
        wallat(6, 5);
        const size_t seen = conlines.size();
        ask(c.type, c.type >= 20 ? 5 : 4, 5);
        ASSERT_EQ(conlines.size(), seen + 1);
        EXPECT_EQ(conlines.back(), color_red + "ERROR: Cheater" + c.line);
        EXPECT_EQ(outcome(), -1);
        EXPECT_TRUE(dolist.empty());
        EXPECT_EQ(p.money, 10000);
        TearDown();
    }
    // Even a build that would be refused is a cheat without the wrench.
    SetUp();
    Tpl& p = testing::playerat(1, 1, 5 * 32 + 16, 5 * 32 + 16);
    p.name = "Cheater";
    const size_t seen = conlines.size();
    ask(1, 9, 9);
    EXPECT_EQ(conlines.size(), seen + 1);
    EXPECT_EQ(outcome(), -1);
}

// The scripts: buildattempt gets the request and stops it silently with
// exactly 1; build gets the id the object will have, and any other value
// than 0 cancels it, which is announced as type 0 and costs nothing; a
// refused build asks no build script.
TEST_F(CombatBuild, TheHooksSeeTheBuildAndMayCancelIt) {
    const auto cancelled = announced(1, 1, 0, 6, 5, 0, 45, 10000, 0);
    const struct {
        const char *attempt, *then;
        int tx;
        lines seen;
        bool made;
    } cases[] = {
        {"return 2",
         "return -1",
         6,
         {"hook buildattempt 1 1 6 5 9", "hook build 1 1 6 5 0 2", cancelled},
         false},
        {"return 0",
         "return 1",
         6,
         {"hook buildattempt 1 1 6 5 9", "hook build 1 1 6 5 0 2", cancelled},
         false},
        {"return 1", "return 0", 6, {"hook buildattempt 1 1 6 5 9"}, false},
        {"",
         "return 0",
         6,
         {"hook buildattempt 1 1 6 5 9", "hook build 1 1 6 5 0 2", announced(1, 1, 10, 6, 5, 1, 45, 9700, 2)},
         true},
        {"",
         "return 1",
         9,
         {"hook buildattempt 1 1 9 5 9", announced(1, 1, 255, 9, 5, 0, 45, 10000, 0)},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attempt) + " / " + c.then);
        SetUp();
        testing::startscripts();
        Tpl& p = builder();
        localplayer = &p;
        testing::watchhook("buildattempt", c.attempt);
        testing::watchhook("build", c.then);
        testing::objectat(1, 3, 0, 0); // the next free id is 2
        calllog::lines.clear();
        testing::clearhudqueues();
        ask(1, c.tx, 5, 45, 1, 9);
        lines seen;
        for (const std::string& l : testing::takecalls())
            if (l.rfind("hook ", 0) == 0 || l.rfind("sendtojoined 22 ", 0) == 0) seen.push_back(l);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(Tdo::get(2) != nullptr, c.made);
        EXPECT_EQ(p.money, c.made ? 9700 : 10000);
        TearDown();
    }
}

// A script that removes the builder from inside a hook ends the build
// there: nothing is made or announced for a player who is gone.
TEST_F(CombatBuild, ABuilderRemovedByAScriptBuildsNothing) {
    for (const char* hook : {"buildattempt", "build"}) {
        SCOPED_TRACE(hook);
        SetUp();
        testing::startscripts();
        builder();
        testing::watchhook(hook, "act('leave')", "leave", [] { Tpl::free(1); });
        calllog::lines.clear();
        testing::clearhudqueues();
        ask(1, 6, 5);
        EXPECT_TRUE(dolist.empty());
        EXPECT_EQ(outcome(), -1);
        TearDown();
    }
}

// A client sends its request and does nothing else.
TEST_F(CombatBuild, AClientSendsItsRequest) {
    hosting = 0;
    Tpl& p = builder();
    localplayer = &p;
    build(1, 1, 2, 6, 65535, 200, -45.5f, 0, 0, 1);
    EXPECT_EQ(testing::takecalls(), (lines{"sendtoserver 22 02 06 00 FF FF C8 00 00 36 C2 1"}));
    EXPECT_TRUE(dolist.empty());
    EXPECT_EQ(p.money, 10000);
}

// A client applies the host's message: the object with its values, the
// local builder's money and mines, and a turret's own random facing.
TEST_F(CombatBuild, AClientAppliesTheHostsMessage) {
    hosting = 0;
    Tpl& p = builder();
    localplayer = &p;
    Titem::give(1, mine, -1, 3);
    build(1, 1, 10, 6, 5, 8, 12.5f, 9500, 40, 0);
    Tdo* o = Tdo::get(40);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->typ, 10);
    EXPECT_EQ(o->mode, 8);
    EXPECT_EQ(o->player, 1);
    EXPECT_EQ(o->team, 1);
    EXPECT_EQ(o->health, 100);
    EXPECT_EQ(o->rot, 12.5f);
    EXPECT_EQ(o->x, 6 * 32);
    EXPECT_EQ(o->y, 5 * 32);
    EXPECT_EQ(p.money, 9500);
    lines calls = testing::takecalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "money 500 255 0 0"), calls.end());

    build(2, 2, 8, 7, 7, 0, 12.5f, 0, 41, 0); // somebody else's turret
    Tdo* t = Tdo::get(41);
    ASSERT_NE(t, nullptr);
    EXPECT_GE(t->rot, 1);
    EXPECT_LE(t->rot, 360);
    EXPECT_EQ(t->rrot, t->rot);
    EXPECT_EQ(p.money, 9500);

    build(1, 1, 20, 5, 5, 0, 0, 9500, 42, 0); // his own mine
    EXPECT_EQ(Titem::counttypeammoinatplayer(1, mine), 2);
    EXPECT_EQ(p.knifeslash, 8);
    ASSERT_NE(p.firetimer, nullptr);
    EXPECT_EQ(p.firetimer->time, 10000 + itemrate[mine] * 40);
    build(2, 2, 20, 4, 4, 0, 0, 0, 43, 0); // somebody else's
    EXPECT_EQ(Titem::counttypeammoinatplayer(1, mine), 2);

    testing::takecalls();
    build(1, 1, 251, 6, 6, 0, 0, 9500, 0, 0);
    build(2, 1, 251, 6, 6, 0, 0, 9500, 0, 0);
    build(1, 1, 0, 6, 6, 0, 0, 9500, 0, 0); // a script's cancel
    EXPECT_EQ(testing::takecalls(), (lines{"centre text 713 255 0 0 5000"}));
    EXPECT_EQ(dolist.size(), 4u);
}

// Values from a server that name nothing make nothing: unknown types, ids
// no object can have, tiles off the map; a rotation that is no number and
// money beyond the rules are held in bounds.
TEST_F(CombatBuild, AClientIgnoresHostileServerValues) {
    hosting = 0;
    Tpl& p = builder();
    localplayer = &p;
    const struct {
        int type, tx, ty, oid;
    } none[] = {
        {0, 5, 5, 9}, {16, 5, 5, 9}, {49, 5, 5, 9},    {100, 5, 5, 9},   {239, 5, 5, 9}, {240, 5, 5, 9},
        {1, 5, 5, 0}, {1, 5, 5, -1}, {1, 5, 5, 65536}, {1, 65535, 5, 9}, {1, 5, 20, 9},  {1, -1, 5, 9},
    };
    for (const auto& c : none) {
        SCOPED_TRACE(c.type);
        build(1, 1, c.type, c.tx, c.ty, 255, nan, 65535, c.oid, 0);
        EXPECT_TRUE(dolist.empty());
        EXPECT_EQ(p.money, 10000);
    }
    build(1, 255, 3, 5, 5, 255, nan, 65535, 9, 0);
    Tdo* o = Tdo::get(9);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->rot, 0);
    EXPECT_EQ(p.money, 16000);
    build(1, 255, 3, 6, 5, 255, -inf, 0, 10, 0);
    ASSERT_NE(Tdo::get(10), nullptr);
    EXPECT_TRUE(std::isfinite(Tdo::get(10)->rot));
    EXPECT_EQ(p.money, 0);
}

// Hostile requests from a client: ids of nobody, types outside the table,
// any mode, rotations that are no number, tiles anywhere and the removal
// tile with every type. None crashes or changes anything beyond what a good
// request could: a refusal is announced, and only the one good tile is
// built on, never with a rotation that is no number.
TEST_F(CombatBuild, HostileRequestsChangeNothing) {
    const int types[] = {0, 1, 10, 16, 20, 21, 24, 30, 40, 49, 50, 100, 255, -1, INT_MIN};
    for (int id : {0, 33, 255, -1, INT_MAX}) {
        for (int type : types) {
            SCOPED_TRACE(itos(id) + " " + itos(type));
            build(id, 1, type, 6, 5, 255, 0, 65535, 65535, 1);
            build(id, 1, type, 65535, 65535, 255, 0, 65535, 65535, 1);
            EXPECT_EQ(outcome(), -1);
        }
    }
    Tpl& p = builder(1, 1, 5, 5, 10000);
    owned(8, 12, 12, 1, 1);
    const int tiles[] = {0, 6, 65535, -1, 65536, INT_MAX, INT_MIN};
    const float rots[] = {0, nan, inf, -inf, 1e30f};
    for (int type : types)
        for (int tx : tiles)
            for (int ty : tiles)
                for (float rot : rots)
                    for (int mode : {0, 255, -1}) {
                        SCOPED_TRACE(itos(type) + " " + itos(tx) + " " + itos(ty) + " " + ftos(rot));
                        Titem::give(1, mine, -1, -1);
                        Titem::give(1, lasermine, -1, -1);
                        build(1, 1, type, tx, ty, mode, rot, 65535, 65535, 1);
                        const int code = outcome();
                        std::vector<int> made;
                        dolist.each([&](Tdo& o) {
                            if (o.id != 1000) made.push_back(o.id);
                        });
                        if (code >= 1 && code < 248) {
                            EXPECT_TRUE(std::isfinite(rot));
                            EXPECT_EQ(tx, 6);
                            EXPECT_EQ(ty, 6);
                            EXPECT_EQ(made.size(), 1u);
                        } else {
                            EXPECT_TRUE(made.empty());
                            EXPECT_EQ(p.money, 10000);
                        }
                        for (int oid : made) unlistobject(*Tdo::get(oid));
                        p.money = 10000;
                    }
    ASSERT_NE(Tdo::get(1000), nullptr);
    // The removal form with the turret's type takes it, whatever else it says.
    build(1, 1, 8, 65535, 65535, 255, nan, 0, 0, 1);
    EXPECT_EQ(Tdo::get(1000), nullptr);
}

// An entity of the type standing on tile (x, y).
void entityon(int typ, int x, int y) {
    Te& e = Te::add();
    e.typ = typ;
    e.x = x;
    e.y = y;
    mapentity.set(x, y, 1);
}

// A building-free area of w x h tiles from tile (x, y); `mines` 1 lets mines
// and portals in.
void area(int x, int y, int w, int h, int mines, int state) {
    Te& e = Te::add();
    e.typ = ent_info_nobuildings;
    e.x = x;
    e.y = y;
    e.ints[0] = w;
    e.ints[1] = h;
    e.ints[2] = mines;
    e.state = state;
}

// The place rule, one condition at a time.
TEST_F(CombatBuild, CanbuildFollowsThePlaceRule) {
    Tpl& p = builder(1, 1, 5, 5);
    const struct {
        const char* what;
        int tx, ty, onspot;
        std::function<void()> setup;
        int result;
    } cases[] = {
        {"a neighbour", 6, 6, 0, [] {}, 1},
        {"two tiles off", 7, 5, 0, [] {}, 0},
        {"two tiles off diagonally", 3, 3, 1, [] {}, 0},
        {"far away", INT_MAX, INT_MIN, 1, [] {}, 0},
        {"his own tile", 5, 5, 0, [] {}, 0},
        {"his own tile for a mine", 5, 5, 1, [] {}, 1},
        {"a wall", 6, 5, 0, [] { maptile.set(6, 5, mode_wall); }, 0},
        {"an obstacle", 6, 5, 0, [] { maptile.set(6, 5, mode_obstacle); }, 0},
        {"deadly ground", 6, 5, 0, [] { maptile.set(6, 5, mode_deadly_normal); }, 0},
        {"a spawn point", 6, 5, 0, [] { entityon(ent_info_t, 6, 5); }, 0},
        {"a bomb spot's own tile", 6, 5, 0, [] { entityon(ent_info_bombspot, 6, 5); }, 1},
        {"inside a zone", 6, 5, 0, [] { mapentity.set(6, 5, 2); }, 0},
        {"a building-free area", 6, 5, 0, [] { area(6, 4, 1, 2, 1, 0); }, 0},
        {"an area that allows mines, for a mine", 6, 5, 1, [] { area(6, 4, 1, 2, 1, 0); }, 1},
        {"an area that forbids mines", 6, 5, 1, [] { area(6, 5, 1, 1, 0, 0); }, 0},
        {"an area beside it", 6, 5, 0, [] { area(7, 5, 3, 3, 0, 0); }, 1},
        {"a switched off area", 6, 5, 0, [] { area(6, 5, 1, 1, 0, 1); }, 1},
        {"an object on it", 6, 5, 0, [] { testing::objectat(3, 20, 6, 5); }, 0},
        {"an image on it", 6, 5, 0, [] { testing::objectat(3, 40, 6, 5); }, 0},
        {"a teammate on it", 6, 5, 0, [] { testing::playerat(2, 1, 6 * 32 + 16, 5 * 32 + 16); }, -1},
        {"an enemy 31 pixels off", 6, 5, 0, [] { testing::playerat(2, 2, 6 * 32 + 47, 5 * 32 - 15); }, -1},
        {"32 pixels off", 6, 5, 0, [] { testing::playerat(2, 2, 6 * 32 + 48, 5 * 32 + 16); }, 1},
        {"a dead player", 6, 5, 0, [] { testing::playerat(2, 2, 6 * 32 + 16, 5 * 32 + 16).health = 0; }, 1},
        {"a spectator", 6, 5, 0, [] { testing::playerat(2, 0, 6 * 32 + 16, 5 * 32 + 16); }, 1},
        {"a place no number", 6, 5, 0,
         [] {
             Tpl& q = testing::playerat(2, 2, 6 * 32 + 16, 5 * 32 + 16);
             q.x = q.y = nan;
         },
         1},
        {"a wall beats a player", 6, 5, 0,
         [] {
             maptile.set(6, 5, mode_wall);
             testing::playerat(2, 2, 6 * 32 + 16, 5 * 32 + 16);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup();
        EXPECT_EQ(canbuild(p, c.tx, c.ty, c.onspot), c.result);
        maptile.fill(mode_floor_dirt);
        mapentity.fill(0);
        Te::freeall();
        Tdo::freeall();
        Tpl::free(2);
    }
    // At the map's edge the neighbours outside are refused.
    Tpl& e = builder(3, 1, 0, 0);
    EXPECT_EQ(canbuild(e, -1, 0, 0), 0);
    EXPECT_EQ(canbuild(e, 0, -1, 0), 0);
    EXPECT_EQ(canbuild(e, 1, 1, 0), 1);
    Tpl& f = builder(4, 1, 19, 19);
    EXPECT_EQ(canbuild(f, 20, 19, 0), 0);
    EXPECT_EQ(canbuild(f, 18, 18, 0), 1);
}

} // namespace
} // namespace fw
