// NPCs frame by frame on a small open map: their health by kind, whom they
// pick, how they step round corners and stay off the map's last row and
// column, their cool-downs and the vortigaunt's charge, the soldier's walk
// to where it last saw its target, what they set off on entering a tile,
// and an NPC freed in the middle of its own frame.
#include "app/reset.h"
#include "base/state.h"
#include "game/dynobj.h"
#include "game/player.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "support/explosionwatch.h"
#include "support/hookscript.h"
#include "support/objectfixture.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

class Npcs : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }
    void TearDown() override { resetprocess(); }

    static void fresh() {
        testing::objectmap(19, 19, 70000, 4);
        testing::watchexplosions();
    }
    // An NPC of the kind at the centre of tile (tx, ty), standing, facing rot.
    static Tdo& npc(int id, int kind, int tx, int ty, float rot = 0) {
        auto o = std::make_shared<Tdo>();
        o->id = id;
        o->typ = 30;
        o->player = kind;
        o->x = o->m_x = float(tx * 32 + 16);
        o->y = o->m_y = float(ty * 32 + 16);
        o->rot = o->m_rot = rot;
        o->health = 100;
        return dolist.add(o);
    }
    static Tdo& object(int id, int typ, int tx, int ty, int mode = 0) {
        return testing::objectat(id, typ, tx, ty, 0, mode);
    }
    static Tpl& player(int id, int team, float x, float y) { return testing::playerat(id, team, x, y); }
    // The NPCs' hits show through the hook "hit": victim, no source, the
    // death code, health and armour lost, damage.
    static void watchhits() {
        testing::startscripts();
        testing::watchhook("hit");
    }
    // Runs the NPC's frames; the notes of each, prefixed with its number.
    static lines run(Tdo& n, int frames) {
        lines out;
        for (int f = 1; f <= frames; ++f) {
            updatenpc(n);
            for (const std::string& l : calllog::lines) out.push_back(std::to_string(f) + ": " + l);
            calllog::lines.clear();
        }
        return out;
    }
    static lines matching(const lines& l, const std::string& part) {
        lines out;
        for (const std::string& s : l)
            if (s.find(part) != std::string::npos) out.push_back(s);
        return out;
    }
};

TEST_F(Npcs, StartHealthComesFromTheKind) {
    const int kinds[][2] = {{0, 0},   {1, 150}, {2, 30}, {3, 20},  {4, 200},
                            {5, 100}, {6, 0},   {9, 0},  {10, 77}, {-1, 77}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k[0]);
        Tdo n;
        n.player = k[0];
        n.health = 77;
        n.rot = 33;
        ininpc(n);
        EXPECT_EQ(n.health, k[1]);
        EXPECT_EQ(n.m_rot, 33);
    }
}

TEST_F(Npcs, TheTargetIsTheNearestVisibleLivingPlayerTheLastOfEquals) {
    struct findcase {
        const char* name;
        std::vector<std::array<int, 4>> players; // id, team, dx, dy from the NPC
        int found;
    };
    const findcase cases[] = {
        {"the nearest", {{1, 1, 100, 0}, {2, 2, 0, 50}, {3, 1, -80, 0}}, 2},
        {"the last of equally near ones", {{1, 1, 100, 0}, {2, 2, -100, 0}, {3, 1, 0, 150}}, 2},
        {"within the range, strictly", {{1, 1, 300, 0}, {2, 1, 0, -299}}, 2},
        {"nobody dead or spectating", {{1, 0, 50, 0}, {2, 1, 60, 0}}, 0},
        {"nobody behind a wall", {{1, 1, 0, 100}}, 0},
    };
    for (const findcase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        Tdo& n = npc(9, 1, 9, 9);
        maptile.set(9, 11, mode_wall);
        for (const auto& p : c.players) {
            Tpl& pl = player(p[0], p[1], n.x + float(p[2]), n.y + float(p[3]));
            if (std::string(c.name) == "nobody dead or spectating" && pl.id == 2) pl.health = 0;
        }
        const Tpl* t = npcfindtarget(n, 300);
        EXPECT_EQ(t != nullptr ? t->id : 0, c.found);
    }
}

TEST_F(Npcs, StepsGoRoundCornersAndNeverIntoTheLastRowOrColumn) {
    struct gotocase {
        const char* name;
        std::vector<std::pair<int, int>> walls;
        int tx, ty;       // the NPC's tile
        int px, py;       // the map point it heads for
        int stepx, stepy; // the tile chosen; -1: none
    };
    const gotocase cases[] = {
        {"diagonal when both sides are free", {}, 5, 5, 276, 76, 6, 4},
        {"round a wall above through the side", {{5, 4}}, 5, 5, 276, 76, 6, 5},
        {"round a wall at the side through above", {{6, 5}}, 5, 5, 276, 76, 5, 4},
        {"not at all between two walls", {{5, 4}, {6, 5}}, 5, 5, 276, 76, -1, -1},
        {"not into a wall", {{6, 4}}, 5, 5, 276, 76, -1, -1},
        {"straight ahead", {}, 5, 5, 176, 20, 5, 4},
        {"not into the last column", {}, 18, 5, 600, 176, -1, -1},
        {"not into the last row", {}, 5, 18, 176, 600, -1, -1},
        {"up to the one before them", {}, 17, 17, 600, 600, 18, 18},
        {"not toward a point off the map", {}, 5, 5, -40, 176, -1, -1},
    };
    for (const gotocase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        mapwidth = 19;
        mapheight = 19;
        for (auto [x, y] : c.walls) maptile.set(x, y, mode_wall);
        Tdo& n = npc(300, 1, c.tx, c.ty);
        npcgoto(n, c.px, c.py);
        const bool moved = c.stepx >= 0;
        EXPECT_EQ(n.m_x, moved ? float(c.stepx * 32 + 16) : n.x);
        EXPECT_EQ(n.m_y, moved ? float(c.stepy * 32 + 16) : n.y);
        EXPECT_EQ(calllog::lines.size(), moved ? 1u : 0u);
    }
}

TEST_F(Npcs, TheHostAnnouncesEachStep) {
    Tdo& n = npc(300, 1, 5, 5);
    npcgoto(n, 276, 76);
    // Kind 7: the tile centre (208, 144) and the wanted rotation 45.
    EXPECT_EQ(calllog::lines, (std::deque<std::string>{"sendtojoined 24 2C 01 07 D0 00 90 00 2D 00 1"}));
    EXPECT_FLOAT_EQ(n.m_rot, 45);
}

TEST_F(Npcs, MeleeCoolDownsByKind) {
    struct coolcase {
        int kind, damage, gap;
    };
    for (const coolcase c :
         {coolcase{1, 10, 61}, coolcase{2, 2, 31}, coolcase{3, 1, 26}, coolcase{4, 15, 61}}) {
        SCOPED_TRACE(c.kind);
        fresh();
        Tdo& n = npc(12, c.kind, 5, 5);
        n.countdown = 10; // it thinks in the first frame
        player(3, 2, n.x, n.y - 20);
        watchhits();
        const lines hits = matching(run(n, 2 * c.gap + 1), " hook hit ");
        const std::string d = std::to_string(c.damage);
        const std::string hit = " hook hit 3 0 249 " + d + " 0 " + d;
        EXPECT_EQ(hits, (lines{"1:" + hit, std::to_string(1 + c.gap) + ":" + hit,
                               std::to_string(1 + 2 * c.gap) + ":" + hit}));
    }
}

TEST_F(Npcs, AVortigauntChargesFortyFramesBeforeItsBeam) {
    Tdo& n = npc(12, 4, 5, 8);
    n.countdown = 10;
    player(3, 1, n.x, n.y - 100);
    watchhits();
    const lines got = run(n, 45);
    EXPECT_EQ(matching(got, "sendtojoined"),
              (lines{"1: sendtojoined 24 0C 00 09 03 01 1", "40: sendtojoined 11 03 00 3C 00 0",
                     "40: sendtojoined 24 0C 00 09 03 02 1"}));
    EXPECT_EQ(matching(got, " hook hit "), lines{"40: hook hit 3 0 249 40 0 40"});
    EXPECT_EQ(n.upgrade, 0);
    EXPECT_EQ(n.target, 3);
    EXPECT_EQ(n.m_lk_y, int(n.y) - 100);
}

TEST_F(Npcs, OnAClientAChargeRunsItsNinetyFrames) {
    hosting = 0;
    Tdo& n = npc(12, 4, 5, 8);
    player(3, 1, n.x, n.y - 100);
    n.upgrade = 1;
    EXPECT_EQ(run(n, 88), lines{});
    EXPECT_EQ(n.upgrade, 89);
    run(n, 1);
    EXPECT_EQ(n.upgrade, 0);
}

TEST_F(Npcs, ASoldierShootsThenWalksToWhereItLastSawItsTarget) {
    Tdo& n = npc(12, 5, 5, 9);
    n.countdown = 7;
    Tpl& p = player(3, 1, n.x, n.y - 96);
    watchhits();
    lines got = run(n, 1);
    EXPECT_EQ(matching(got, " hook hit "), lines{"1: hook hit 3 0 248 5 0 5"});
    EXPECT_EQ(n.m_lk_x, 176);
    EXPECT_EQ(n.m_lk_y, 208);
    p.x = 5000; // gone from sight
    got = run(n, 200);
    EXPECT_EQ(matching(got, " hook hit "), lines{});
    EXPECT_EQ(matching(got, "sendtojoined 24 0C 00 07").size(), 3u);
    EXPECT_EQ(n.x, 176);
    EXPECT_EQ(n.y, 208); // tile 6's centre, within 16 pixels of where he stood
    EXPECT_EQ(n.m_lk_x, 0);
    EXPECT_EQ(n.m_lk_y, 0);
}

TEST_F(Npcs, EnteringATileSetsOffWireGatesAndMinesOfEveryTeam) {
    Tdo& n = npc(12, 1, 5, 5);
    object(20, 2, 5, 4);     // barbed wire
    object(21, 6, 5, 4);     // gate field
    object(22, 20, 5, 4);    // mine
    object(23, 20, 6, 4);    // a mine elsewhere
    object(24, 21, 8, 8, 1); // an armed laser mine whose beam misses the tile
    object(25, 21, 8, 8, 0); // an unarmed one: not
    n.m_y = n.y - 32;
    testing::startscripts();
    testing::watchhook("objectdamage");
    testing::watchhook("objectkill");
    const lines got = run(n, 20);
    // Walking a pixel a frame up from the tile's centre, it enters the
    // tile above in the 17th frame.
    EXPECT_EQ(got, (lines{"17: hook objectdamage 12 20 0", "17: sendtojoined 25 0C 00 64 0",
                          "17: hook objectdamage 20 60 0", "17: sendtojoined 24 14 00 05 0",
                          "17: hook objectdamage 12 20 0", "17: sendtojoined 25 0C 00 64 0",
                          "17: hook objectdamage 21 100 0", "17: hook objectkill 21 0", "17: sendtojoined 23 15 00 1",
                          "17: hook objectkill 22 0", "17: sendtojoined 23 16 00 1",
                          "17: explosion 176 144 0.00000000 0.00000000 0 77 0 0"}));
    EXPECT_EQ(dolist.get(22), nullptr);
    EXPECT_NE(dolist.get(23), nullptr);
}

TEST_F(Npcs, AnNpcKilledByWhatItStepsOnTouchesNothingMore) {
    Tdo& n = npc(12, 1, 5, 5);
    const auto held = dolist.share(&n);
    n.health = 15; // the wire's 20 kills it
    object(20, 2, 5, 4);  // barbed wire
    object(22, 20, 5, 4); // a mine on the same tile, touched after the wire
    n.m_y = n.y - 32;
    testing::startscripts();
    testing::watchhook("objectkill");
    const lines got = run(n, 17);
    EXPECT_FALSE(dolist.live(held.get()));
    EXPECT_EQ(matching(got, "objectkill 12").size(), 1u);
    EXPECT_TRUE(matching(got, "explosion").empty()); // the mine was never reached
    EXPECT_NE(dolist.get(22), nullptr);
}

TEST_F(Npcs, AnNpcFreedByItsOwnAttackStopsThere) {
    Tdo& n = npc(12, 1, 5, 5);
    const auto held = dolist.share(&n);
    n.countdown = 10;
    Tdo& after = npc(13, 2, 9, 9);
    after.countdown = 10;
    player(3, 2, n.x, n.y - 20);
    // Whatever the attack sets off may free the attacker (a script, an
    // explosion); here its own announcement does.
    test_watchsendtojoined([](const std::string& message, int) {
        if (message.size() > 3 && message[0] == char(36) && message[1] == char(12)) Tdo::kill(12, 0);
    });
    Tdo::draw_ground();
    EXPECT_FALSE(dolist.live(held.get()));
    EXPECT_EQ(held->countdown, 0); // no cool-down set on a dead NPC
    EXPECT_EQ(after.m_x, 272);     // the walk went on to the next one, which set off
    EXPECT_EQ(after.m_y, 272);
}

} // namespace
} // namespace fw
