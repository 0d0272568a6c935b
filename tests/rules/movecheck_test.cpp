// The host's checks of reported positions: where a report may land, the
// tiles walked on the way, the distance a report may cover, the corrections
// sent to the moving player and the speed cheats caught by the second and by
// the frame.
#include "app/reset.h"
#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/ban.h"
#include "net/udpcon.h"
#include "rules/movecheck.h"
#include "rules/round.h"
#include "support/calllog.h"
#include "support/chatnotes.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/objectfixture.h"
#include "support/sendwatch.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

// What the code noted in the call log and sent.
using testing::takecalls;

// What a speeder's removal shows and sends: the notice and the red line, the
// leave, and the round's end without him.
lines speederleft(int id, const std::string& name) {
    return testing::shownlast({"action " + langline(662, {name}) + " 255 220 0 8000",
                               "chat " + langline(663) + " 255 0 0 10000",
                               "sendtojoined FD 0" + itos(id) + " 0F 1", testing::announcementnote(3),
                               testing::serverlinenote(20, "3")});
}

constexpr int32_t start = 1000;

class CombatMove : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::objectmap(9, 9, start, 5);
        initentitytypes();
        initdotypes();
        defineitems(); // the fastest item (the knife) adds 0.75
        roundlive = 1;
        cfg::mp_antispeeder = 0;
        cfg::mp_trace = 0;
    }
    void TearDown() override { resetprocess(); }

    // A living player of team 1 at (x, y), listed as a join lists him: his
    // timers start now.
    static Tpl& mover(int id, float x, float y) {
        Tpl* p = Tpl::add(0, id);
        EXPECT_NE(p, nullptr);
        p->team = 1;
        p->health = 100;
        p->x = x;
        p->y = y;
        p->tilex = int(x) / 32;
        p->tiley = int(y) / 32;
        return *p;
    }
    // Joins the player: his connection gets what the host sends him, and
    // his last correction lies long enough back for the next one to go.
    static void join(Tpl& p) {
        p.con = Tudp_con::Create(0x7F000001, uint16_t(41000 + p.id));
        p.net_mode = 1;
        p.net_tracelr->time = clockms - 5000;
    }
    // An entity on its tile, marked in the grid of entity tiles.
    static Te& ent(int typ, int x, int y, std::vector<int> ints = {}) {
        return testing::entityat(typ, x, y, ints);
    }
    // Walls everywhere but the row `y` from tile x1 to x2.
    static void corridor(int y, int x1, int x2) {
        maptile.fill(mode_wall);
        for (int x = x1; x <= x2; ++x) maptile.set(x, y, mode_floor_dirt);
    }
    // A correction as the moving player gets it: his walk put back.
    static std::string correction(int id, int x, int y) {
        return "sendtoplayer " + itos(id) + " " +
               hexbytes(wire::write(wire::pos<wire::msg::poswalk>{id, x, y})) + " 0";
    }
    // Reports `step` pixels back and forth along x every `ms` ms, each
    // accepted report then applied; stops once the player is gone or after
    // `count` reports. The number of reports made.
    static int shuttle(int id, float step, int ms, int count) {
        for (int i = 1; i <= count; ++i) {
            Tpl* p = Tpl::get(id);
            if (p == nullptr) return i - 1;
            clockms += ms;
            antispeeder(*p, p->x + (i % 2 == 1 ? step : -step), p->y, 1);
        }
        return count;
    }
};

// How far one report may go in a 20 ms frame, by mode and weapon, and where
// a farther report ends: clamped to the allowance along its direction.
TEST_F(CombatMove, AllowancesByTraceMode) {
    struct allowance {
        int trace;
        int running;
        int weapon; // held item type, 0 nothing
        double allowed;
        float clampedx; // from x 100 towards the right
    };
    const allowance cases[] = {
        {1, 1, 0, 5.3, 105},   {2, 1, 0, 4.8, 104},
        {3, 1, 0, 4.3, 104},   {3, 0, 0, 4.3 / 1.5, 102}, // walking: a third less
        {4, 1, 35, 2.3, 102},                             // the held rifle slows
        {4, 1, 150, 3.8, 103},                            // a type outside the table counts as the fastest
        {5, 1, 90, 1.45, 101}, {6, 1, 0, 3.3, 103},
    };
    std::vector<std::shared_ptr<Titem>> held;
    for (const allowance& c : cases) {
        for (const double over : {-0.01, 0.01, 30.0}) {
            SCOPED_TRACE("mp_trace " + itos(c.trace) + " running " + itos(c.running) + " weapon " +
                         itos(c.weapon) + " by " + ftos(float(over)));
            SetUp();
            cfg::mp_trace = c.trace;
            Tpl& p = mover(1, 100, 150);
            if (c.weapon != 0) {
                auto w = std::make_shared<Titem>();
                w->typ = c.weapon;
                w->player = 1;
                p.weapon = w.get();
                held.push_back(w);
            }
            clockms += 20;
            const float x = float(100 + c.allowed + over);
            antispeeder(p, x, 150, c.running);
            EXPECT_EQ(p.x, over < 0 ? x : c.clampedx);
            EXPECT_EQ(p.y, 150);
            EXPECT_EQ(p.net_moved, c.running == 1 ? 1 : 2);
            p.weapon = nullptr;
        }
    }
}

TEST_F(CombatMove, AClampFollowsTheReportsDirection) {
    cfg::mp_trace = 3;
    Tpl& p = mover(1, 100, 150);
    clockms += 20;
    antispeeder(p, 130, 190, 1); // 50 pixels down and right: 4.3 of them
    EXPECT_EQ(p.x, 102);
    EXPECT_EQ(p.y, 153);
    // Frames that passed since the last report add their allowance.
    clockms += 60;
    antispeeder(p, 102, 153 + 3 * 3.3f + 1, 1);
    EXPECT_FLOAT_EQ(p.y, 153 + 3 * 3.3f + 1);
    // A report within 18 ms of the last one is not applied.
    clockms += 18;
    antispeeder(p, 103, 160, 1);
    EXPECT_FLOAT_EQ(p.y, 153 + 3 * 3.3f + 1);
}

// Neither check on: every accepted report is applied as it came, however far
// and however soon after the last.
TEST_F(CombatMove, WithoutChecksReportsApplyUnchanged) {
    Tpl& p = mover(1, 100, 150);
    join(p);
    struct report {
        float x, y;
        int running, moved;
    };
    for (const report& r : {report{140, 150, 1, 1}, report{140, 290, 0, 2}, report{20, 30, 1, 1}}) {
        clockms += 1;
        antispeeder(p, r.x, r.y, r.running);
        EXPECT_EQ(p.x, r.x);
        EXPECT_EQ(p.y, r.y);
        EXPECT_EQ(p.net_moved, r.moved);
    }
    EXPECT_EQ(p.as_pps, 0);
    EXPECT_EQ(p.con->lp, nullptr);
}

// A jump through a corridor enters each tile between, so the trigger on
// the way fires; the player is then back where he stood until the report
// is applied.
TEST_F(CombatMove, CorridorWalkEntersEachTileOnTheWay) {
    corridor(3, 1, 7);
    ent(ent_info_botnode, 0, 0).name = "a";
    ent(ent_trigger_move, 3, 3, {0}).trigger = "a";
    testing::startscripts();
    testing::watchhook("movetile");
    testing::watchhook("move");
    Tpl& p = mover(1, 48, 112);
    join(p);
    takecalls();
    EXPECT_EQ(movecheck(p, 144, 112), 1);
    EXPECT_EQ(takecalls(),
              (lines{"hook movetile 1 2 3", "hook movetile 1 3 3", "sendtojoined 1F 00 00 00 00 01 1"}));
    EXPECT_EQ(Te::get(0, 0)->state, 1);
    EXPECT_EQ(p.x, 48);
    EXPECT_EQ(p.y, 112);
    EXPECT_EQ(p.tilex, 1);
    EXPECT_EQ(p.tiley, 3);
    clockms += 100;
    antispeeder(p, 144, 112, 1);
    EXPECT_EQ(p.x, 144);
    EXPECT_EQ(takecalls(), (lines{"hook movetile 1 4 3", "hook move 1 144 112 0"}));
    // Within 31 pixels on both axes nothing is walked.
    EXPECT_EQ(movecheck(p, 175, 112), 1);
    EXPECT_EQ(takecalls(), lines{});
}

// Refusals: the player's state, the map's edge, walls, and targets the
// short search does not reach. Walls and unreachable targets are corrected.
TEST_F(CombatMove, RefusedReports) {
    struct refusal {
        const char* name;
        std::function<void(Tpl&)> setup;
        float x, y;
        bool corrected;
    };
    const refusal cases[] = {
        {"a spectator", [](Tpl& p) { p.team = 0; }, 150, 150, false},
        {"a dead player", [](Tpl& p) { p.health = 0; }, 150, 150, false},
        {"in the freeze time", [](Tpl&) { roundlive = 0; }, 150, 150, false},
        {"a wall tile", [](Tpl&) { maptile.set(5, 4, mode_wall); }, 170, 150, true},
        {"an obstacle far off", [](Tpl&) { maptile.set(6, 4, mode_obstacle_noshadow); }, 200, 150, true},
        {"a barricade", [](Tpl&) { maptile.set(4, 5, mode_blocking_floorlayer); }, 150, 170, true},
        {"a target beyond the short search", [](Tpl&) {}, 150, 150 + 5 * 32, true},
        {"a target walled off", [](Tpl&) { corridor(4, 3, 5); }, 150, 150 + 64, true},
        {"right of the map", [](Tpl&) {}, 320, 150, false},
        {"far right of the map", [](Tpl&) {}, 65535, 150, false},
        {"below the map", [](Tpl&) {}, 150, 330, false},
        {"left of the map", [](Tpl&) {}, -1, 150, false},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        testing::watchsendtoplayer();
        Tpl& p = mover(1, 150, 150);
        join(p);
        c.setup(p);
        takecalls();
        EXPECT_EQ(movecheck(p, c.x, c.y), 0);
        EXPECT_EQ(p.x, 150);
        EXPECT_EQ(p.y, 150);
        EXPECT_EQ(takecalls(), c.corrected ? lines{correction(1, 150, 150)} : lines{});
    }
}

TEST_F(CombatMove, WallReportsAreCorrectedAtMostEveryTwoSeconds) {
    testing::watchsendtoplayer();
    maptile.set(5, 4, mode_wall);
    Tpl& p = mover(7, 150.7f, 150);
    join(p);
    const std::string corrected = correction(7, 150, 150);
    struct report {
        int32_t at; // ms after the first
        bool corrected;
    };
    for (const report r : {report{0, true}, report{1000, false}, report{2000, false}, report{2001, true},
                           report{4001, false}, report{4002, true}}) {
        SCOPED_TRACE(r.at);
        clockms = start + r.at;
        EXPECT_EQ(movecheck(p, 170, 150), 0);
        EXPECT_EQ(takecalls(), r.corrected ? lines{corrected} : lines{});
    }
    // The same correction without a connection goes nowhere.
    p.con = nullptr;
    clockms += 5000;
    EXPECT_EQ(movecheck(p, 170, 150), 0);
    EXPECT_EQ(takecalls(), lines{});
}

// The correction's bytes as they stand in the player's packet: his id and
// position, unreliable; a running player's from the speed check is 10.
TEST_F(CombatMove, CorrectionBytes) {
    maptile.set(5, 4, mode_wall);
    Tpl& p = mover(3, 150.9f, 140.2f);
    join(p);
    EXPECT_EQ(movecheck(p, 170, 150), 0);
    ASSERT_NE(p.con->lp, nullptr);
    EXPECT_EQ(p.con->lp->d, std::string("\x0B\x03\x96\x00\x8C\x00", 6));
    EXPECT_EQ(p.con->lp->id % 2, 1);

    cfg::mp_trace = 6;
    Tpl& q = mover(4, 300, 40);
    join(q);
    clockms += 20;
    antispeeder(q, 200, 40, 1); // 3.3 pixels of the 100
    ASSERT_NE(q.con->lp, nullptr);
    EXPECT_EQ(q.con->lp->d, std::string("\x0A\x04\x28\x01\x28\x00", 6));
    EXPECT_EQ(q.x, 296);
    clockms += 20;
    antispeeder(q, 200, 40, 0);
    EXPECT_EQ(q.x, 293);
    EXPECT_EQ(q.con->lp->d.size(), 6u); // the next only in 2 s
    clockms += 2001;
    antispeeder(q, 20, 40, 0); // 273 pixels of the 101 frames' 2.75 x 1.2 / 1.5 = 2.2 each
    EXPECT_EQ(q.x, 70);
    EXPECT_EQ(q.y, 40);
    EXPECT_EQ(q.con->lp->d, std::string("\x0A\x04\x28\x01\x28\x00\x0B\x04\x46\x00\x28\x00", 12));
}

TEST_F(CombatMove, DebugNamesAClampedPlayer) {
    cfg::mp_trace = 1;
    cfg::debug = 1;
    Tpl& p = mover(1, 100, 100);
    p.name = "Runner";
    clockms += 20;
    antispeeder(p, 200, 100, 1);
    ASSERT_FALSE(conlines.empty());
    EXPECT_EQ(conlines.back(), "MP_TRACE: Runner is too fast - reset position!");
}

// A teleporter on the way takes the player to its exit, and the report is
// refused without a correction.
TEST_F(CombatMove, TeleporterOnTheWayEndsAtItsExit) {
    corridor(3, 1, 5);
    maptile.set(7, 6, mode_floor_dirt);
    ent(ent_func_teleport, 2, 3, {7, 6});
    // Until the real position setter is in, the test does what it does.
    calllog::watch = [](const std::string& line) {
        std::istringstream in(line);
        std::string name;
        int id = 0, x = 0, y = 0, flag = 0;
        in >> name >> id >> x >> y >> flag;
        if (name != "setpos") return;
        if (Tpl* p = Tpl::get(id)) {
            p->x = float(x);
            p->y = float(y);
            p->tilepos(flag);
        }
    };
    testing::watchsendtoplayer();
    Tpl& p = mover(1, 48, 112);
    join(p);
    takecalls();
    EXPECT_EQ(movecheck(p, 144, 112), 0);
    EXPECT_EQ(p.x, 240);
    EXPECT_EQ(p.y, 208);
    EXPECT_EQ(p.tilex, 7);
    EXPECT_EQ(p.tiley, 6);
    for (const std::string& call : takecalls()) {
        EXPECT_NE(call.rfind("sendtoplayer 1 0A", 0), 0u) << call; // no correction
        EXPECT_NE(call.rfind("sendtoplayer 1 0B", 0), 0u) << call;
    }
}

// A tile on the way that removes the player, kills him or hands his id to
// another ends the walk at once: nothing more is entered or sent.
TEST_F(CombatMove, PlayerGoneOnTheWayStopsTheWalk) {
    struct ending {
        const char* name;
        std::function<void()> act;
        bool listed;
    };
    const ending cases[] = {
        {"kicked", [] { Tpl::free(1); }, false},
        {"killed", [] { Tpl::get(1)->health = 0; }, true},
        {"his id taken by a newcomer",
         [] {
             Tpl::free(1);
             mover(1, 16, 16);
         },
         true},
    };
    for (const ending& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        corridor(3, 1, 7);
        testing::startscripts();
        testing::watchhook("movetile", "act('end')", "end", c.act);
        testing::watchsendtoplayer();
        Tpl& p = mover(1, 48, 112);
        join(p);
        takecalls();
        EXPECT_EQ(movecheck(p, 144, 112), 0);
        EXPECT_EQ(takecalls(), lines{"hook movetile 1 2 3"});
        EXPECT_EQ(Tpl::get(1) != nullptr, c.listed);
    }
}

TEST_F(CombatMove, HostileReportsChangeNothing) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float big = std::numeric_limits<float>::max();
    const float values[] = {nan, inf, -inf, -big, big, -1e9f, 1e9f, -1, 65535};
    for (const int antispeed : {0, 1}) {
        for (const int trace : {0, 3}) {
            for (const float v : values) {
                for (const int axis : {0, 1}) {
                    SCOPED_TRACE(ftos(v) + " on axis " + itos(axis) + " with mp_antispeeder " +
                                 itos(antispeed) + " and mp_trace " + itos(trace));
                    SetUp();
                    testing::watchsendtoplayer();
                    cfg::mp_antispeeder = antispeed;
                    cfg::mp_trace = trace;
                    Tpl& p = mover(1, 150, 150);
                    join(p);
                    const float x = axis == 0 ? v : 150, y = axis == 1 ? v : 150;
                    takecalls();
                    EXPECT_EQ(movecheck(p, x, y), 0);
                    EXPECT_EQ(takecalls(), lines{});
                    EXPECT_EQ(p.x, 150);
                    EXPECT_EQ(p.y, 150);
                    // Applied all the same, such a report never gets out of
                    // hand: a speeder is banned, anyone else stays on the map.
                    clockms += 20;
                    antispeeder(p, x, y, 255);
                    if (!std::isfinite(v)) {
                        EXPECT_EQ(p.x, 150);
                        EXPECT_EQ(p.y, 150);
                        EXPECT_EQ(p.as_pps, 0);
                    } else if (antispeed == 1) {
                        EXPECT_EQ(Tpl::get(1), nullptr);
                    } else {
                        EXPECT_TRUE(p.x >= 12 && p.x <= 308 && p.y >= 12 && p.y <= 308) << p.x << " " << p.y;
                    }
                }
            }
        }
    }
    // A walking flag of any value but 1 walks.
    SetUp();
    Tpl& p = mover(2, 150, 150);
    antispeeder(p, 151, 150, 255);
    EXPECT_EQ(p.net_moved, 2);
}

// Reports that keep going farther than the frames allow: the player is
// banned for a while by address and, once the online network confirmed
// it, by user id, and removed for speeding.
TEST_F(CombatMove, SpeederIsBannedByTheFrame) {
    struct speeder {
        float step;
        int banned_at; // the report that bans
        int confirmed; // whether the user id was confirmed
    };
    // Each 20 ms frame allows 2.75 x 1.2 x 1.1 + 1.5 = 5.13 pixels: 40 are
    // 36 too many at once, 7 cost 3 a report.
    for (const speeder c : {speeder{40, 1, 1}, speeder{7, 11, 0}}) {
        SCOPED_TRACE(c.step);
        SetUp();
        cfg::mp_antispeeder = 1;
        Tpl& p = mover(2, 100, 100);
        p.name = "Cheater";
        p.vorxid = 77;
        p.vorxconfirmed = c.confirmed;
        p.ip = 0x0A000007;
        p.ping = 50;
        takecalls();
        EXPECT_EQ(shuttle(2, c.step, 20, 100), c.banned_at);
        EXPECT_EQ(takecalls(), speederleft(2, "Cheater"));
        // The red report, then the leave notice the action line prints.
        ASSERT_GE(conlines.size(), 2u);
        EXPECT_EQ(conlines.back(), langline(662, {"Cheater"}));
        EXPECT_EQ(
            conlines[conlines.size() - 2],
            color_red +
                "MP_ANTISPEEDER: Speedhack detected (speed)! Cheater (ID: 2 VORX: 77 ADDRESS: 10.0.0.7)");
        EXPECT_EQ(Tban::banned("10.0.0.7", "", 0), 1);
        // A claimed id that nobody confirmed could be another user's.
        EXPECT_EQ(Tban::banned("10.0.0.8", "", 77), c.confirmed);
    }
    // Within the allowance the counters wear off again.
    SetUp();
    cfg::mp_antispeeder = 1;
    Tpl& p = mover(2, 100, 100);
    EXPECT_EQ(shuttle(2, 7, 20, 5), 5);
    EXPECT_EQ(p.as_toofast, 15);
    EXPECT_EQ(p.as_toofastframes, 5);
    EXPECT_EQ(shuttle(2, 5, 20, 4), 4);
    EXPECT_EQ(p.as_toofast, 11);
    EXPECT_EQ(p.as_toofastframes, 1);
}

// Five pixels every 20 ms stay within each frame's allowance but add up to
// 250 pixels a second, more than (2 + 0.75) x 1.2 x 55 = 181.5: after five
// such seconds in a row (ten with a higher ping) the player is banned.
TEST_F(CombatMove, SpeederIsBannedByTheSecond) {
    struct distance {
        int ping;
        int overrun0, overrun1; // the host's own frame overruns
        int banned_at;          // 0: not within 12 s
    };
    const distance cases[] = {
        {150, 0, 0, 250}, {220, 0, 0, 500}, {300, 0, 0, 0}, {150, 199, 199, 250},
        {150, 200, 0, 0}, {150, 0, 200, 0}, // a stalling host holds nothing against them
    };
    for (const distance& c : cases) {
        SCOPED_TRACE("ping " + itos(c.ping) + " overrun " + itos(c.overrun0) + "/" + itos(c.overrun1));
        SetUp();
        cfg::mp_antispeeder = 1;
        frameoverrun[0] = c.overrun0;
        frameoverrun[1] = c.overrun1;
        Tpl& p = mover(2, 100, 100);
        p.name = "Runner";
        p.ping = c.ping;
        const int reports = shuttle(2, 5, 20, 600);
        EXPECT_EQ(reports, c.banned_at == 0 ? 600 : c.banned_at);
        if (c.banned_at == 0) continue;
        EXPECT_EQ(takecalls(), speederleft(2, "Runner"));
        ASSERT_GE(conlines.size(), 2u);
        EXPECT_EQ(conlines.back(), langline(662, {"Runner"}));
        EXPECT_EQ(conlines[conlines.size() - 2],
                  color_red +
                      "MP_ANTISPEEDER: Speedhack detected (dist) @ Runner (ID: 2 VORX: 0 ADDRESS: 0.0.0.0)");
    }
}

// Sixty reports or more a second, five seconds in a row with a ping below
// 200 (ten below 250): the host logs the suspicion and drops that report,
// and the player stays.
TEST_F(CombatMove, PacketFlowIsOnlySuspected) {
    struct flow {
        int ping;
        std::vector<int> dropped; // within 12 s
    };
    // Reports every 16 ms: a second's window closes with its 63rd; after a
    // suspicion the count of bad seconds starts again.
    const flow cases[] = {{150, {5 * 63, 10 * 63}}, {220, {10 * 63}}, {300, {}}};
    for (const flow& c : cases) {
        SCOPED_TRACE(c.ping);
        SetUp();
        cfg::mp_antispeeder = 1;
        Tpl& p = mover(2, 100, 100);
        p.name = "Flood";
        p.ping = c.ping;
        std::vector<int> dropped;
        const auto suspicion = color_red +
                               "MP_ANTISPEEDER: Speedhack suspicion (packet flow) @ Flood (ID: 2 VORX: 0 "
                               "ADDRESS: 0.0.0.0)";
        for (int i = 1; i <= 750; ++i) {
            clockms += 16;
            const float before = p.x;
            antispeeder(p, before + (i % 2 == 1 ? 1 : -1), 100, 1);
            if (p.x == before) {
                dropped.push_back(i);
                ASSERT_FALSE(conlines.empty());
                EXPECT_EQ(conlines.back(), suspicion);
            }
        }
        EXPECT_EQ(dropped, c.dropped);
        ASSERT_NE(Tpl::get(2), nullptr);
        EXPECT_EQ(takecalls(), lines{});
        EXPECT_EQ(Tban::banned("0.0.0.0", "Flood", 0), 0);
    }
}

// The hook "move" runs on the host after every report that was not
// dropped, with the player's id, his whole position and whether he walked;
// its result changes nothing, and an error neither.
TEST_F(CombatMove, MoveHookSeesEveryReport) {
    struct hookcase {
        const char* name;
        std::vector<std::string> functions; // what each hooked function does after noting
        lines notes;
    };
    const hookcase cases[] = {
        {"its arguments", {""}, {"hook move 1 120 150 0", "hook move 1 120 160 1"}},
        {"a result of 1 cancels nothing", {"return 1"}, {"hook move 1 120 150 0", "hook move 1 120 160 1"}},
        {"an error stops nothing", {"error('broken')"}, {"hook move 1 120 150 0", "hook move 1 120 160 1"}},
        {"two functions both run, the later added first",
         {"return 0", "return 1"},
         {"hook move2 1 120 150 0", "hook move 1 120 150 0", "hook move2 1 120 160 1",
          "hook move 1 120 160 1"}},
    };
    for (const hookcase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        testing::startscripts();
        for (size_t i = 0; i < c.functions.size(); ++i) {
            const std::string fn = "watchmove" + itos(int64_t(i));
            const std::string label = i == 0 ? "move" : "move2";
            ASSERT_EQ(luastring("function " + fn + "(...) notehook('" + label + "', ...) " + c.functions[i] +
                                    " end addhook('move', '" + fn + "')",
                                0, 0),
                      0);
        }
        Tpl& p = mover(1, 100, 150);
        takecalls();
        conlines.clear();
        antispeeder(p, 120, 150, 1);
        antispeeder(p, 120.5f, 160.9f, 0);
        EXPECT_EQ(takecalls(), c.notes);
        EXPECT_FLOAT_EQ(p.y, 160.9f);
        const bool failed = !conlines.empty() && conlines.back().find("LUA ERROR: ") != std::string::npos;
        EXPECT_EQ(failed, c.functions[0].rfind("error", 0) == 0);
    }
    // Not on a client, and not for a dropped report.
    SetUp();
    testing::startscripts();
    testing::watchhook("move");
    Tpl& p = mover(1, 100, 150);
    takecalls();
    hosting = 0;
    antispeeder(p, 120, 150, 1);
    EXPECT_EQ(p.x, 120);
    hosting = 1;
    cfg::mp_antispeeder = 1;
    clockms += 20;
    antispeeder(p, 180, 150, 1);
    EXPECT_EQ(takecalls(), speederleft(1, ""));
}

} // namespace
} // namespace fw
