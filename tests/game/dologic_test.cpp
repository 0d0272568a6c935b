// The objects' per-frame rules under a set clock: what the ground and wall
// passes decide on the host for dispensers, supplies, construction sites,
// teleporters and laser mines, seen through the hits, values, items, kills
// and messages they asked for.
#include "app/reset.h"
#include "app/scene.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/npchealth.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/explosionwatch.h"
#include "support/objectfixture.h"
#include "support/runfolderscene.h"
#include "support/screencompare.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

class ObjectLogic : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }
    void TearDown() override { resetprocess(); }

    static void fresh() {
        testing::objectmap(9, 9, 100000, 5);
        testing::watchexplosions();
    }
    static Tdo& object(int id, int typ, int tx, int ty, int team = 0, int mode = 0) {
        return testing::objectat(id, typ, tx, ty, team, mode);
    }
    // Hurt and not rich: a dispenser has something to give.
    static Tpl& player(int id, int team, float x, float y) {
        Tpl& p = testing::playerat(id, team, x, y);
        p.health = 50;
        p.maxhealth = 100;
        p.money = 800;
        return p;
    }
    static lines calls() { return testing::takecalls(); }
    // One second of frames' worth of the wall pass: the one frame that has
    // the second's tick.
    static void second() {
        clockms += 1000;
        secondtick = 1;
        Tdo::draw_wall();
        secondtick = 0;
    }
    static void walls(std::initializer_list<std::pair<int, int>> tiles) {
        for (auto [x, y] : tiles) maptile.set(x, y, mode_wall);
    }
};

TEST_F(ObjectLogic, DispensersHealAndPayTheirSide) {
    struct sidecase {
        int dispenser, player;
        bool serves;
    };
    const sidecase cases[] = {{0, 1, true}, {0, 2, true}, {1, 1, true},  {1, 2, false}, {1, 3, false},
                              {2, 2, true}, {2, 3, true}, {2, 1, false}, {0, 0, false}};
    cfg::mp_dispenser_health = 10;
    cfg::mp_dispenser_money = 300;
    for (const sidecase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dispenser " << c.dispenser << ", player " << c.player);
        fresh();
        cfg::mp_dispenser_health = 10;
        cfg::mp_dispenser_money = 300;
        object(4, 7, 4, 4, c.dispenser);
        player(1, c.player, 144 + 47, 144 - 47);
        second();
        // Health goes to everybody, money to the player alone (not joined here).
        const lines served{"sendtojoined 2A 01 00 3C 00 1"};
        EXPECT_EQ(calls(), c.serves ? served : lines{});
        EXPECT_EQ(Tpl::get(1)->health, c.serves ? 60 : 50);
        EXPECT_EQ(Tpl::get(1)->money, c.serves ? 1100 : 800);
    }
}

TEST_F(ObjectLogic, DispensersReachLessThan48PixelsAndStopAtFullValues) {
    cfg::mp_dispenser_health = 30;
    cfg::mp_dispenser_money = 500;
    object(4, 7, 4, 4);
    player(1, 1, 144 + 48, 144); // just out of reach
    Tpl& full = player(2, 1, 144, 144);
    full.health = 100;
    full.money = 16000;
    Tpl& rich = player(3, 2, 150, 150);
    rich.money = 15800;
    Tpl& dead = player(4, 1, 144, 144);
    dead.health = 0;
    second();
    EXPECT_EQ(calls(), (lines{"sendtojoined 2A 03 00 50 00 1"}));
    EXPECT_EQ(rich.health, 80);
    EXPECT_EQ(rich.money, 16000);
    EXPECT_EQ(full.money, 16000);
    EXPECT_EQ(Tpl::get(1)->health, 50);
    // No tick, no service.
    Tdo::draw_wall();
    EXPECT_EQ(calls(), lines{});
}

TEST_F(ObjectLogic, DispensersDropSecondaryThenPrimaryAmmunitionFiveSecondsApart) {
    object(4, 7, 4, 4);
    // Only the tile to the right is free, so the drop's place is known.
    walls({{3, 3}, {4, 3}, {5, 3}, {3, 4}, {3, 5}, {4, 5}, {5, 5}});
    // Each drop is taken away at once, so the next one is not held back.
    lines drops;
    for (int s = 1; s <= 20; ++s) {
        second();
        itemlist.each([&](Titem& it) {
            if (it.id >= 1)
                drops.push_back(std::to_string(s) + ": " + std::to_string(it.typ) + " at " +
                                std::to_string(int(it.x)) + " " + std::to_string(int(it.y)));
        });
        Titem::freedropped(-1);
        calls();
    }
    EXPECT_EQ(drops, (lines{"5: 62 at 5 4", "10: 61 at 5 4", "15: 62 at 5 4", "20: 61 at 5 4"}));
}

TEST_F(ObjectLogic, AmmunitionLyingNearTheDispenserIsNotDroppedAgain) {
    object(4, 7, 4, 4);
    Titem::add(-1, 62, 3, 5); // diagonal neighbour: within one tile
    Titem::add(-1, 61, 6, 4); // two tiles away: does not count
    for (int s = 1; s <= 10; ++s) second();
    const lines got = calls();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].rfind("sendtojoined 21 3D ", 0), 0u) << got[0];
}

TEST_F(ObjectLogic, ADispenserWalledInOnAllEightSidesDropsNothing) {
    object(4, 7, 4, 4);
    walls({{3, 3}, {4, 3}, {5, 3}, {3, 4}, {5, 4}, {3, 5}, {4, 5}, {5, 5}});
    for (int s = 1; s <= 10; ++s) second();
    EXPECT_EQ(calls(), lines{});
    EXPECT_EQ(dolist.get(4)->countdown, 0);
}

TEST_F(ObjectLogic, SuppliesDeliverTheirEntryEverySevenSecondsUpToThreeItemsAround) {
    cfg::mp_supply_items[1] = std::string{char(64), char(65)};
    object(4, 9, 4, 4, 1, 2);  // second entry
    object(5, 15, 1, 1, 1, 3); // past the end of the list
    object(6, 9, 7, 7, 1, 0);  // no entry
    walls({{3, 3}, {4, 3}, {5, 3}, {3, 4}, {3, 5}, {4, 5}, {5, 5}});
    lines got;
    for (int s = 1; s <= 14; ++s) {
        second();
        for (const std::string& l : calls()) got.push_back(std::to_string(s) + ": " + l);
    }
    EXPECT_EQ(got, (lines{"7: sendtojoined 21 41 01 00 05 00 04 00 1",
                          "14: sendtojoined 21 41 02 00 05 00 04 00 1"}));

    for (int i = 0; i < 3; ++i) Titem::add(-1, 50 + i, 5, 4);
    for (int s = 1; s <= 7; ++s) second();
    EXPECT_EQ(calls(), lines{});
}

TEST_F(ObjectLogic, ASiteCompletesOnlyIntoABuildingOnceItsTimeIsUp) {
    dotkind[8] = 1;
    dotkind[40] = 4;
    Tdo& site = object(300, 10, 2, 2, 1, 8);
    site.t1 = Ttimer::set(500);
    Tdo& odd = object(301, 10, 3, 2, 1, 40);
    odd.t1 = Ttimer::set(0);
    Tdo& wild = object(302, 10, 4, 2, 1, 1000);
    wild.t1 = Ttimer::set(0);
    Tdo::draw_ground();
    EXPECT_EQ(calls(), lines{});
    clockms += 500;
    Tdo::draw_ground();
    EXPECT_EQ(calls(), (lines{"sendtojoined 24 2C 01 01 1"}));
    EXPECT_EQ(dolist.get(300)->typ, 8);
    hosting = 0;
    Tdo::draw_ground();
    EXPECT_EQ(calls(), lines{});
}

TEST_F(ObjectLogic, ASiteReplacedUnderItsIdInTheMiddleOfThePassLeavesTheWalkWhole) {
    dotkind[8] = 1;
    cfg::mp_teleportreload = 2;
    Tdo& site = object(300, 10, 2, 2, 1, 8);
    site.t1 = Ttimer::set(0);
    const auto old = dolist.share(&site);
    Tdo& after = object(301, 13, 5, 5, 1, 0); // a reloading entrance later in the list
    // The finished building takes the site's id while the pass walks the
    // list, as completing does.
    test_watchsendtojoined([](const std::string& message, int) {
        if (message.size() < 4 || message[3] != char(1)) return;
        Tdo* s = dolist.get(300);
        dolist.free(s);
        auto turret = std::make_shared<Tdo>();
        turret->id = 300;
        turret->typ = 8;
        turret->x = turret->y = 64;
        dolist.add(turret);
    });
    Tdo::draw_ground();
    EXPECT_FALSE(dolist.live(old.get()));
    ASSERT_NE(dolist.get(300), nullptr);
    EXPECT_EQ(dolist.get(300)->typ, 8);
    EXPECT_NE(after.t1, nullptr); // the walk went on past the replaced site
    Tdo::draw_ground();
    Tdo::draw_wall();
    EXPECT_EQ(dolist.size(), 2u);
}

TEST_F(ObjectLogic, ASiteCompletingInThePassHandsItsIdToTheBuildingAndTheWalkGoesOn) {
    initdotypes();
    cfg::mp_teleportreload = 2;
    Tdo& site = object(300, 10, 2, 2, 1, 8);
    site.t1 = Ttimer::set(0);
    const auto old = dolist.share(&site);
    Tdo& after = object(301, 13, 5, 5, 1, 0); // a reloading entrance later in the list
    Tdo::draw_ground();
    ASSERT_NE(dolist.get(300), nullptr);
    EXPECT_EQ(dolist.get(300)->typ, 8);
    if (dolist.get(300) != old.get()) {
        EXPECT_FALSE(dolist.live(old.get()));
    }
    EXPECT_NE(after.t1, nullptr); // the walk went on past the completed site
    Tdo::draw_ground();
    Tdo::draw_wall();
    EXPECT_EQ(dolist.size(), 2u);
}

TEST_F(ObjectLogic, TeleporterEntrancesReloadForTheReloadTime) {
    cfg::mp_teleportreload = 3;
    Tdo& gate = object(4, 13, 2, 2, 1, 0);
    object(5, 13, 3, 3, 1, 1); // ready: nothing to do
    Tdo::draw_ground();
    ASSERT_NE(gate.t1, nullptr);
    EXPECT_EQ(gate.t1->time, clockms + 3000);
    clockms += 2999;
    Tdo::draw_ground();
    EXPECT_EQ(calls(), lines{});
    clockms += 1;
    Tdo::draw_ground();
    EXPECT_EQ(calls(), lines{"sendtojoined 24 04 00 05 1"});
    EXPECT_EQ(gate.mode, 1);
}

struct beamcase {
    const char* name;
    float rot;
    std::vector<std::pair<int, int>> walls; // besides the supporting wall
    int length;                             // -1: not measured
};

TEST_F(ObjectLogic, LaserMinesMeasureTheirBeamToTheFirstWall) {
    // A mine on tile (4, 4) hangs on the wall behind it (opposite the beam).
    const beamcase cases[] = {
        {"down, through the map's edge", 0, {}, 6}, {"down to a wall", 0, {{4, 6}}, 2},
        {"left, past the map's edge", 1, {}, 6},    {"up to the next tile's wall", 2, {{4, 3}}, 1},
        {"right, five steps at most", 3, {}, 6},    {"a code of no direction has no beam", 4, {}, -1},
        {"nor has a fraction", 1.5f, {}, -1},
    };
    for (const beamcase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        mapwidth = 30;
        mapheight = 30;
        makemapgrids();
        maptile.fill(mode_floor_dirt);
        Tdo& m = object(4, 21, 4, 4, 1, 1);
        m.rot = c.rot;
        m.target = -1;
        const int r = int(c.rot);
        const int bx = r == 0 ? 4 : r == 1 ? 5 : r == 2 ? 4 : 3, by = r == 0 ? 3 : r == 2 ? 5 : 4;
        maptile.set(bx, by, mode_wall);
        for (auto [x, y] : c.walls) maptile.set(x, y, mode_wall);
        Tdo::draw_wall();
        EXPECT_TRUE(dolist.live(&m));
        EXPECT_EQ(m.target, c.length);
    }
}

TEST_F(ObjectLogic, ABeamRunsOffTheMapCountingTilesOutsideAsFree) {
    Tdo& m = object(4, 21, 9, 4, 1, 1);
    m.rot = 3; // right, off the map after its own tile
    m.target = -1;
    walls({{8, 4}});
    Tdo::draw_wall();
    EXPECT_EQ(m.target, 6);
}

TEST_F(ObjectLogic, LaserMinesArmWhenTheirTimeIsUp) {
    Tdo& m = object(4, 21, 4, 4, 1, 0);
    m.rot = 0;
    walls({{4, 3}});
    m.t1 = Ttimer::set(200);
    Tdo::draw_wall();
    EXPECT_EQ(calls(), lines{});
    clockms += 200;
    Tdo::draw_wall();
    EXPECT_EQ(calls(), lines{"sendtojoined 24 04 00 05 1"});
    EXPECT_EQ(m.t1, nullptr);
    EXPECT_EQ(m.mode, 1);
    EXPECT_EQ(m.target, 6); // armed, it measures its beam in the same pass
    Tdo::draw_wall(); // no timer left: nothing more
    EXPECT_EQ(calls(), lines{});
}

TEST_F(ObjectLogic, AnArmedLaserMineAsksWhoStandsInItsBeamOnlyWhenFirstMeasured) {
    Tdo& m = object(4, 21, 4, 4, 1, 1);
    m.rot = 0;
    m.target = -1;
    walls({{4, 3}});
    player(1, 2, 4 * 32 + 16, 6 * 32 + 16);
    player(2, 0, 4 * 32 + 16, 6 * 32 + 16); // a spectator never triggers
    testing::startscripts();
    testing::watchhook("objectkill");
    Tdo::draw_wall();
    EXPECT_EQ(calls(),
              (lines{"hook objectkill 4 0", "sendtojoined 23 04 00 1", "explosion 144 144 0.00000000 0.00000000 0 87 0 0"}));
    Tdo::draw_wall();
    EXPECT_EQ(calls(), lines{});
}

TEST_F(ObjectLogic, ALaserMineGoesOffWhenItsBeamChangesOrItsWallIsGone) {
    struct changecase {
        const char* name;
        void (*change)();
    };
    const changecase cases[] = {
        {"a wall built into the beam", [] { maptile.set(4, 6, mode_wall); }},
        {"its wall destroyed", [] { maptile.set(4, 3, mode_floor_dirt); }},
    };
    for (const changecase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        testing::startscripts();
        testing::watchhook("objectkill");
        object(3, 1, 0, 0); // an object before it and one after it in the walk
        Tdo& m = object(4, 21, 4, 4, 1, 1);
        object(5, 1, 8, 8);
        m.rot = 0;
        m.target = -1;
        walls({{4, 3}});
        Tdo::draw_wall();
        EXPECT_EQ(m.target, 6);
        calls();
        c.change();
        Tdo::draw_wall();
        EXPECT_EQ(calls(), (lines{"hook objectkill 4 0", "sendtojoined 23 04 00 1",
                                  "explosion 144 144 0.00000000 0.00000000 0 87 0 0"}));
        EXPECT_EQ(dolist.get(4), nullptr);
        EXPECT_EQ(dolist.size(), 2u);
    }
}

TEST_F(ObjectLogic, NothingIsDecidedOnAClient) {
    hosting = 0;
    cfg::mp_dispenser_health = 10;
    object(4, 7, 4, 4);
    Tdo& m = object(5, 21, 6, 6, 1, 1);
    m.target = -1;
    object(6, 13, 2, 2, 1, 0);
    player(1, 1, 144, 144);
    second();
    Tdo::draw_ground();
    EXPECT_EQ(calls(), lines{});
    EXPECT_EQ(m.target, -1);
    EXPECT_TRUE(dolist.live(&m));
}

class ObjectScene : public testing::RunFolderScene {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        ASSERT_NO_FATAL_FAILURE(openscene("objects", 21));
        initgamemodes();
        initnpchealth();
    }
};

// Every building, ground object and creature in the three teams, as a client
// sees them (nothing decides, so nothing goes off): a row of three per type.
TEST_F(ObjectScene, EveryObjectTypeInEveryTeam) {
    ASSERT_EQ(loadmap("dm_yard"), 1) << maperror;
    gamestate = gs_game;
    hosting = 0;
    cfg::playershadows = 1;
    cfg::shadows = 60;
    frametime = 1;
    viewx = 12 * 32;
    viewy = 11 * 32;
    const int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23};
    int id = 1;
    for (size_t i = 0; i < std::size(types); ++i)
        for (int team = 0; team < 3; ++team) {
            auto o = std::make_shared<Tdo>();
            o->id = id++;
            o->typ = types[i];
            o->team = team;
            o->x = float((12 + int(i % 6) * 3 + team) * 32);
            o->y = float((12 + int(i / 6) * 3) * 32);
            o->rot = o->rrot = float(team * 60);
            o->health = 100;
            if (o->typ == 21) {
                o->rot = float(team); // down, left, up
                o->mode = 1;
                o->target = -1;
            }
            if (o->typ == 13) o->mode = team == 0 ? 0 : 1; // reloading, then ready
            if (o->typ == 2) o->mode = team * 20;          // shaking after contacts
            dolist.add(o);
        }
    // On the floor of the bottom row, between the map's crates.
    const int npctiles[6] = {0, 16, 18, 20, 22, 26};
    for (int kind = 1; kind <= 5; ++kind) {
        auto n = std::make_shared<Tdo>();
        n->id = id++;
        n->typ = 30;
        n->player = kind;
        n->x = n->m_x = float(npctiles[kind] * 32 + 16);
        n->y = n->m_y = float(24 * 32 + 16);
        n->rot = n->m_rot = float(kind * 45);
        if (kind == 4) n->upgrade = 30; // charging
        ininpc(*n);
        dolist.add(n);
    }
    gfx::cls();
    drawgame();
    EXPECT_TRUE(testing::matchesreference(gfx::grabpixmap(0, 0, 640, 480), "objects"));
}

} // namespace
} // namespace fw
