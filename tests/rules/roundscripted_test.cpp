// Whole rounds on the shipped maps, each row a mode, a map, its players and
// what they do when, against how the round ends: the code announced, the
// code left pending, its delay and the second it came, and when the next
// round starts. The freeze time is 5 s and the round time 2 minutes, so a
// time-out comes at second 125.
#include "roundscripted.h"

#include "net/netstate.h"

namespace fw::testing {
namespace {

struct Row {
    const char* what;
    const char* map;
    int mode;
    std::vector<int> teams; // players 1, 2, ...
    std::vector<Act> acts;
    int32_t until; // ms
    lines record;
};

TEST_F(RoundsScripted, RoundsEndByTheirMapsRules) {
    using D = Does;
    const Row rows[] = {
        {"terrorists eliminate",
         "de_foundry",
         0,
         {1, 1, 2, 2},
         {{10000, D::kill, 3, 1, 30}, {12000, D::kill, 4, 2, 30}},
         20000,
         {"1 1 5000 @12", "next @17"}},
        {"counter-terrorists eliminate",
         "de_quarry",
         0,
         {1, 1, 2},
         {{10000, D::kill, 1, 3, 30}, {11000, D::kill, 2, 3, 30}},
         20000,
         {"2 2 5000 @11", "next @16"}},
        {"the target saved by the clock",
         "de_foundry",
         0,
         {1, 2},
         {},
         140000,
         {"22 22 5000 @125", "next @130"}},
        {"all dead with the bomb planted",
         "de_quarry",
         0,
         {1, 2},
         {{20000, D::plant, 1}, {21000, D::kill, 1, 2, 30}, {22000, D::kill, 2, 0, 0}},
         40000,
         {"1 1 5000 @22", "next @27"}},
        {"a planted bomb holds the round past its time",
         "de_foundry",
         0,
         {1, 2},
         {{100000, D::plant, 1}},
         134000,
         {}},
        {"three of four hostages rescued",
         "cs_harbor",
         0,
         {1, 2},
         {{30000, D::rescue, 2, 0}, {40000, D::rescue, 1, 1}},
         50000,
         {"31 31 3000 @40", "next @43"}},
        {"two of four rescued: the hostages are lost by the clock",
         "cs_harbor",
         0,
         {1, 2},
         {{30000, D::rescue, 2, 2}},
         140000,
         {"30 30 5000 @125", "next @130"}},
        {"the VIP killed",
         "as_convoy",
         0,
         {1, 3, 2},
         {{15000, D::kill, 2, 1, 30}},
         30000,
         {"10 10 5000 @15", "next @20"}},
        {"the VIP escapes",
         "as_convoy",
         0,
         {1, 3},
         {{15000, D::escape, 2}},
         30000,
         {"11 11 3000 @15", "next @18"}},
        {"the VIP not escaped in time", "as_convoy", 0, {1, 3}, {}, 140000, {"12 12 5000 @125", "next @130"}},
        {"the VIP killed while an end is pending",
         "as_convoy",
         0,
         {1, 3, 2},
         {{15000, D::escape, 2}, {16000, D::kill, 2, 1, 30}},
         30000,
         {"11 11 3000 @15", "next @18"}},
        {"the red flag captured",
         "ctf_canyon",
         0,
         {1, 2},
         {{20000, D::capture, 1}},
         30000,
         {"40 1 3000 @20", "next @23"}},
        {"the blue flag captured",
         "ctf_canyon",
         0,
         {1, 2},
         {{20000, D::capture, 2}},
         30000,
         {"41 2 3000 @20", "next @23"}},
        {"terrorists dominate",
         "dom_relay",
         0,
         {1, 2},
         {{20000, D::dominate, 1}},
         30000,
         {"50 1 3000 @20", "next @23"}},
        {"counter-terrorists dominate",
         "dom_relay",
         0,
         {1, 2},
         {{20000, D::dominate, 2}},
         30000,
         {"51 2 3000 @20", "next @23"}},
        {"Deathmatch never ends by the clock",
         "dm_yard",
         1,
         {1, 2},
         {{10000, D::kill, 2, 1, 30}},
         200000,
         {}},
        {"Team Deathmatch never ends by the clock",
         "dm_yard",
         2,
         {1, 2, 2},
         {{10000, D::kill, 2, 1, 30}, {11000, D::kill, 3, 1, 30}},
         200000,
         {}},
        {"Construction never ends by the clock", "con_outpost", 3, {1, 2}, {}, 200000, {}},
        {"survivors outlast the zombies",
         "zm_asylum",
         4,
         {1, 2, 2},
         {},
         140000,
         {"61 61 5000 @125", "next @130"}},
        {"the game commences when a second player joins",
         "de_foundry",
         0,
         {1, 0},
         {{8000, D::join, 2, 2}},
         20000,
         {"4 4 3000 @8", "next @11"}},
        {"a restart at once",
         "de_foundry",
         0,
         {1, 2},
         {{30000, D::restart, 0}},
         40000,
         {"5 5 0 @30", "next @30"}},
        {"a restart after three seconds",
         "de_foundry",
         0,
         {1, 2},
         {{30000, D::restart, 3}},
         40000,
         {"- 5 3000 @30", "next @33"}},
        {"the last counter-terrorist leaves",
         "de_quarry",
         0,
         {1, 1, 2},
         {{9000, D::leave, 3}},
         20000,
         {"3 3 3000 @9", "next @12"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        begin(r.map, r.mode, r.teams);
        EXPECT_EQ(play(r.acts, r.until), r.record);
    }
}

// The time limit changes the map at once in a mode without rounds; in a
// round of Standard with two fighting it waits for the next round start.
TEST_F(RoundsScripted, TheTimeLimitWaitsForTheRoundsEnd) {
    struct Case {
        const char* what;
        const char* map;
        int mode;
        const char* changeto; // "-" when the map stays
    };
    const Case cases[] = {
        {"Deathmatch changes at once", "dm_yard", 1, "cs_harbor"},
        {"a Standard round runs on", "de_foundry", 0, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin(c.map, c.mode, {1, 2});
        cfg::mp_timelimit = {1, 1};
        maptimer.reset(-50000); // reached at second 10, after the freeze time
        mapchangeto = "-";      // a map change names the next map here
        for (int32_t t = 0; t <= 30000; t += 20) {
            clockms = clockadd(startclock, t);
            secondtick = t % 1000 == 0 ? 1 : 0;
            roundtimer();
            if (mapchangeto != "-") break;
            calllog::lines.clear();
        }
        EXPECT_EQ(mapchangeto, c.changeto);
    }
}

} // namespace
} // namespace fw::testing
