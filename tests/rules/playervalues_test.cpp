// Player values and positions: each kind's bounds and effect, who hears of
// it and the bytes of message 42 with its 16-bit value, the statistics'
// score, a client applying what the host sent, and the teleport of setpos
// with its message 15 and its tile entry.
#include "app/reset.h"
#include "base/state.h"
#include "base/timer.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/stats.h"
#include "net/udpcon.h"
#include "rules/playervalues.h"
#include "support/calllog.h"
#include "support/hudqueues.h"
#include "support/objectfixture.h"
#include "world/entities.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;
using testing::takecalls;

// SetUp builds a host on a small map with the clock at 5000, and TearDown puts the process-wide
// state back. The table tests also call resetprocess() and SetUp() themselves for each row,
// because players, items and settings are global and would carry over from one row to the next.
class CombatPlayerValues : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::objectmap(9, 9, 5000, 3);
        defineitems();
        initentitytypes();
        calllog::lines.clear();
        testing::clearhudqueues();
    }
    void TearDown() override { resetprocess(); }

    // A living, joined player of team 1 in the middle of tile (3, 4).
    static Tpl& player(int id) {
        Tpl& p = testing::playerat(id, 1, 3 * 32 + 16, 4 * 32 + 16);
        p.maxhealth = 100;
        p.money = 800;
        // The port is derived from the id, so two players do not share one. The connection and
        // net_mode 1 together make a player one the host writes to.
        p.con = Tudp_con::Create(0x7F000001, uint16_t(40000 + id));
        p.net_mode = 1;
        return p;
    }
    // What the player's connection got, in upper-case hexadecimal.
    static std::string received(const Tpl& p) { return p.con->lp ? hexbytes(p.con->lp->d) : ""; }
};

// `setup` runs once both players exist, and `check` runs after setplayer. `message` is what player
// 1 must receive; `everybody` says whether player 2 must receive the same bytes or none.
struct valuecase {
    const char* name;
    int kind, value;
    std::function<void(Tpl&)> setup;
    std::function<void(Tpl&)> check;
    const char* message; // "" when nothing is sent
    bool everybody;
};

TEST_F(CombatPlayerValues, EachKindIsBoundedAppliedAndSentToWhoNeedsIt) {
    const auto none = [](Tpl&) {};
    // A message is 2A (42), the player's id, the kind and the value with its low byte first. It
    // carries the bounded value, not the one asked for: money 20000 becomes 16000, 0x3E80, sent as
    // 80 3E. A score has no bounds and just loses its upper bits: 70000 - 65536 = 4464, 0x1170,
    // sent as 70 11. Speed is sent as 0 to 200 but stored less 100, so 250 becomes 200 (C8) on the
    // wire and 100 in speedmod.
    const valuecase cases[] = {
        {"health above the maximum", 0, 500, none, [](Tpl& p) { EXPECT_EQ(p.health, 100); }, "2A 01 00 64 00",
         true},
        {"health below 0", 0, -7, none, [](Tpl& p) { EXPECT_EQ(p.health, 0); }, "2A 01 00 00 00", true},
        {"a score of -1 wraps on the wire", 1, -1, none, [](Tpl& p) { EXPECT_EQ(p.score, -1); },
         "2A 01 01 FF FF", true},
        {"a score above 16 bits", 1, 70000, none, [](Tpl& p) { EXPECT_EQ(p.score, 70000); }, "2A 01 01 70 11",
         true},
        {"money above 16000", 2, 20000, none, [](Tpl& p) { EXPECT_EQ(p.money, 16000); }, "2A 01 02 80 3E",
         false},
        {"money below 0", 2, -5, none, [](Tpl& p) { EXPECT_EQ(p.money, 0); }, "2A 01 02 00 00", false},
        {"money at INT_MIN", 2, INT_MIN, none, [](Tpl& p) { EXPECT_EQ(p.money, 0); }, "2A 01 02 00 00",
         false},
        {"armour without bounds", 3, 205, none, [](Tpl& p) { EXPECT_EQ(p.armor, 205); }, "2A 01 03 CD 00",
         true},
        {"deaths", 4, 12, none, [](Tpl& p) { EXPECT_EQ(p.deaths, 12); }, "2A 01 04 0C 00", true},
        {"an item given", 5, 30, none, [](Tpl&) { EXPECT_EQ(Titem::counttypeatplayer(1, 30), 1); },
         "2A 01 05 1E 00", false},
        {"an item type outside the table", 5, 100, none,
         [](Tpl&) { EXPECT_EQ(Titem::countatplayer(1, -1), 0); }, "", false},
        {"every item taken", 6, 0,
         [](Tpl& p) {
             Titem::give(1, 30, -1, -1);
             p.weapon = Titem::give(1, 1, -1, -1);
         },
         [](Tpl& p) {
             EXPECT_EQ(Titem::countatplayer(1, 1) + Titem::countatplayer(1, 2), 0);
             ASSERT_NE(p.weapon, nullptr);
             EXPECT_EQ(p.weapon->typ, 50); // the side's melee weapon remains
         },
         "2A 01 06 00 00", false},
        {"the held weapon taken", 6, 30,
         [](Tpl& p) {
             // Type 30 is in hand when it is taken, so the player must be left holding the type 1
             // he still carries and not a pointer to a removed item.
             Titem::give(1, 1, -1, -1);
             p.weapon = Titem::give(1, 30, -1, -1);
         },
         [](Tpl& p) {
             ASSERT_NE(p.weapon, nullptr);
             EXPECT_EQ(p.weapon->typ, 1);
         },
         "2A 01 06 1E 00", false},
        {"another weapon taken", 6, 1,
         [](Tpl& p) {
             // The same two weapons, but the one taken is not the one in hand, so the hand must
             // not change.
             Titem::give(1, 1, -1, -1);
             p.weapon = Titem::give(1, 30, -1, -1);
         },
         [](Tpl& p) {
             EXPECT_EQ(Titem::counttypeatplayer(1, 1), 0);
             EXPECT_EQ(p.weapon->typ, 30);
         },
         "2A 01 06 01 00", false},
        {"speed above 200", 7, 250, none, [](Tpl& p) { EXPECT_EQ(p.speedmod, 100); }, "2A 01 07 C8 00",
         false},
        {"speed below 0", 7, -3, none, [](Tpl& p) { EXPECT_EQ(p.speedmod, -100); }, "2A 01 07 00 00", false},
        {"maximum health 0", 8, 0, none,
         [](Tpl& p) {
             // Health follows the new maximum in both directions: down from 100 to 1 here, and up
             // from 100 to 250 in the next row.
             EXPECT_EQ(p.maxhealth, 1);
             EXPECT_EQ(p.health, 1);
         },
         "2A 01 08 01 00", false},
        {"maximum health above 250", 8, 999, none,
         [](Tpl& p) {
             EXPECT_EQ(p.maxhealth, 250);
             EXPECT_EQ(p.health, 250);
         },
         "2A 01 08 FA 00", false},
        {"an unknown kind", 9, 5, none, [](Tpl& p) { EXPECT_EQ(p.health, 100); }, "", false},
        {"kind 255", 255, 5, none, [](Tpl& p) { EXPECT_EQ(p.health, 100); }, "", false},
        {"kind -1", -1, 5, none, [](Tpl& p) { EXPECT_EQ(p.health, 100); }, "", false},
    };
    for (const valuecase& c : cases) {
        SCOPED_TRACE(c.name);
        resetprocess();
        SetUp();
        Tpl& p = player(1);
        Tpl& other = player(2);
        c.setup(p);
        calllog::lines.clear();
        testing::clearhudqueues();
        // The result is 0 for unknown kinds as well, so a caller cannot tell from it whether
        // anything was applied.
        EXPECT_EQ(setplayer(1, c.kind, c.value), 0);
        c.check(p);
        const std::string msg = c.message;
        EXPECT_EQ(received(p), msg);
        EXPECT_EQ(received(other), c.everybody ? msg : "");
        // Where nothing is sent, lp is null and must not be read.
        if (!msg.empty()) {
            EXPECT_EQ(p.con->lp->id % 2, 0); // reliable
        }
    }
}

TEST_F(CombatPlayerValues, NobodyIsChangedOrToldForAnIdWithoutAPlayer) {
    Tpl& p = player(1);
    // Only player 1 exists. Id 2 is a free slot within the range, the others lie outside it, and
    // all must be dropped before a player is looked at.
    for (const int id : {0, 2, 33, 255, -1}) {
        for (const int kind : {0, 1, 2, 5, 6, 8}) setplayer(id, kind, 5);
        setpos(id, 10, 10, 1);
    }
    EXPECT_EQ(p.health, 100);
    EXPECT_EQ(p.money, 800);
    EXPECT_EQ(received(p), "");
    EXPECT_EQ(takecalls(), lines{});
}

TEST_F(CombatPlayerValues, TheStatisticsKeepTheScoresDifferenceWithoutOverflow) {
    struct scorecase {
        int stats, score, value, after;
    };
    // The statistics move by the difference between new and old score: 10 + (8 - 5) = 13, and 10 +
    // (-1 - 5) = 4. In the last two rows the sum leaves the int range and stops at its end; in the
    // last one even the difference, INT_MIN - INT_MAX, does not fit an int.
    const scorecase cases[] = {{10, 5, 8, 13},
                               {10, 5, -1, 4},
                               {INT_MAX - 1, 0, INT_MAX, INT_MAX},
                               {INT_MIN + 1, INT_MAX, INT_MIN, INT_MIN}};
    for (const scorecase& c : cases) {
        SCOPED_TRACE(c.value);
        resetprocess();
        SetUp();
        Tpl& p = player(1);
        p.userstats = std::make_shared<Tstats_user>();
        p.userstats->score = c.stats;
        p.score = c.score;
        setplayer(1, 1, c.value);
        EXPECT_EQ(p.userstats->score, c.after);
        EXPECT_EQ(p.score, c.value);
    }
}

TEST_F(CombatPlayerValues, AClientTakesWhatTheHostSent) {
    // As a client, setplayer stores health and score as they come, so 500 passes the maximum of
    // 100 and 65535 is not turned back into -1. Money is still held to 16000.
    hosting = 0;
    Tpl& p = player(1);
    p.userstats = std::make_shared<Tstats_user>();
    setplayer(1, 0, 500);   // the host bounded it already
    setplayer(1, 1, 65535); // the 16 bits of a score of -1
    setplayer(1, 2, 20000);
    EXPECT_EQ(p.health, 500);
    EXPECT_EQ(p.score, 65535);
    EXPECT_EQ(p.userstats->score, 0); // only the host keeps statistics
    EXPECT_EQ(p.money, 16000);
    EXPECT_EQ(received(p), "");
}

TEST_F(CombatPlayerValues, TheLocalPlayerSeesHisMoneyChange) {
    Tpl& p = player(1);
    localplayer = &p;
    setplayer(1, 2, 1000);
    // The same amount again changes nothing and shows nothing. The third call is bounded first, so
    // the change shown is 16000 - 1000 = 15000 and not 98999.
    setplayer(1, 2, 1000);
    setplayer(1, 2, 99999);
    lines shown;
    for (const std::string& c : takecalls())
        if (c.rfind("money ", 0) == 0) shown.push_back(c);
    EXPECT_EQ(shown, (lines{"money 200 0 255 0", "money 15000 0 255 0"}));
}

TEST_F(CombatPlayerValues, SetposMovesThePlayerAndTellsEverybody) {
    Tpl& p = player(1);
    Tpl& other = player(2);
    p.net_moved = 1;
    p.net_moved_x = 90;
    p.net_moved_y = 91;
    // The trace timer starts 4000 ms in the past and the clock then moves on, so the 7000 expected
    // below can only come from a restart inside setpos.
    p.net_trace = Ttimer::set(-4000);
    clockms = 7000;
    EXPECT_EQ(setpos(1, 240, 208, 0), 0);
    EXPECT_EQ(p.x, 240);
    EXPECT_EQ(p.y, 208);
    EXPECT_EQ(p.tilex, 7);
    EXPECT_EQ(p.tiley, 6);
    EXPECT_EQ(p.net_moved, 0);
    EXPECT_EQ(p.net_moved_x, 0);
    EXPECT_EQ(p.net_moved_y, 0);
    EXPECT_EQ(p.net_trace->time, 7000);
    // 0F is message 15, followed by the player's id, x 240 (F0 00) and y 208 (D0 00). The moved
    // player gets it too.
    EXPECT_EQ(received(other), "0F 01 F0 00 D0 00");
    EXPECT_EQ(received(p), "0F 01 F0 00 D0 00");
}

TEST_F(CombatPlayerValues, SetposWritesTheLow16BitsOfAPosition) {
    Tpl& p = player(1);
    // The position is not held to the map. 70000 / 32 gives tile 2187, and -2 / 32 rounds towards
    // zero to tile 0. On the wire 70000 shrinks to 4464 (70 11) and -2 becomes FE FF.
    setpos(1, 70000, -2, 0);
    EXPECT_EQ(p.x, 70000);
    EXPECT_EQ(p.tilex, 2187);
    EXPECT_EQ(p.tiley, 0);
    EXPECT_EQ(received(p), "0F 01 70 11 FE FF");
}

TEST_F(CombatPlayerValues, AClientMovesThePlayerAndSendsNothing) {
    hosting = 0;
    Tpl& p = player(1);
    p.net_moved = 2;
    setpos(1, 48, 80, 0);
    EXPECT_EQ(p.x, 48);
    EXPECT_EQ(p.tilex, 1);
    EXPECT_EQ(p.tiley, 2);
    EXPECT_EQ(p.net_moved, 0);
    EXPECT_EQ(received(p), "");
}

TEST_F(CombatPlayerValues, SetposEntersTheNewTile) {
    Tpl& p = player(1);
    // Lies on the tile the player is moved to; entering that tile must pick it up, which takes it
    // off the ground and into his count.
    Titem::add(1, 30, 6, 6);
    setpos(1, 6 * 32 + 5, 6 * 32 + 5, 0);
    EXPECT_EQ(Titem::get(1), nullptr);
    EXPECT_EQ(Titem::counttypeatplayer(1, 30), 1);
    EXPECT_EQ(p.tilex, 6);
}

TEST_F(CombatPlayerValues, ATeleportOnTheNewTileIsTheLastPositionSent) {
    Tpl& p = player(1);
    Te& e = Te::add();
    e.typ = ent_func_teleport;
    e.x = 5;
    e.y = 5;
    // The destination tile (7, 2), whose centre is pixel (240, 80).
    e.ints[0] = 7;
    e.ints[1] = 2;
    mapentity.set(5, 5, 1);
    setpos(1, 5 * 32 + 16, 5 * 32 + 16, 1);
    EXPECT_EQ(p.x, 7 * 32 + 16);
    EXPECT_EQ(p.y, 2 * 32 + 16);
    lines moves;
    for (const std::string& c : takecalls())
        if (c.rfind("sendtojoined 0F", 0) == 0) moves.push_back(c);
    // The first message is setpos's own target (176, 176), the second the teleport's (240, 80).
    // The order matters: sent the other way round, the clients would end up showing the player on
    // the tile he has already left.
    EXPECT_EQ(moves, (lines{"sendtojoined 0F 01 B0 00 B0 00 1", "sendtojoined 0F 01 F0 00 50 00 1"}));
}

} // namespace
} // namespace fw
