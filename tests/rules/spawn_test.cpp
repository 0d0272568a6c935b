// Spawning: the spawn hook's answer and the equipment it gives, the
// placement, the respawn's money and message 21 on both sides.
#include "base/gamemodes.h"
#include "base/text.h"
#include "core/conlog.h"
#include "game/items.h"
#include "game/player.h"
#include "platform/sys.h"
#include "rules/buy.h"
#include "rules/combatfixture.h"
#include "rules/round.h"
#include "rules/roundstart.h"
#include "rules/spawn.h"
#include "script/lua.h"
#include "support/chatnotes.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

// Each test drives spawnplayer, or its equipplayer and spawnhook steps on their own, and reads the
// result from the player, the item list and the recorded calls. A null message with hosting on
// makes the host choose the place. A message with hosting at 0 makes a client take place, money
// and items from the bytes.
class RoundsSpawn : public CombatFixture {
  public:
    // The table loops call fresh() for each row without repeating initgamemodes(), so the one call
    // here has to serve a whole table.
    void SetUp() override {
        CombatFixture::SetUp();
        initgamemodes();
    }

    // The types a player carries, in the order they were made.
    static std::vector<int> carried(int id) {
        std::vector<int> out;
        // An item counts when its own id is 0 and its player field matches. The player himself is
        // not looked up, so the list can still be read after he was freed, as the removal test
        // does.
        itemlist.each([&](Titem& i) {
            if (i.id == 0 && i.player == id) out.push_back(i.typ);
        });
        return out;
    }
    static int held(int id) {
        // The answer is 0 both for a player who is gone and for one with empty hands.
        const Tpl* p = Tpl::get(id);
        return p != nullptr && p->weapon != nullptr ? p->weapon->typ : 0;
    }
    // A spawn entity of that type on tile (x, y); `state` 0 is active.
    static void spawnpoint(int typ, int x, int y, int state = 0) {
        // The state is set before the update, so that Te::updatelevels() already sees whether the
        // point is active.
        entityat(typ, x, y).state = state;
        Te::updatelevels();
    }
    // A dead player of the team, waiting to respawn.
    static Tpl& waiting(int id, int team) {
        // Pixel (48, 48) is the middle of tile (1, 1), where no test puts a spawn point. A spawn
        // that failed to move him would therefore show in his position.
        Tpl& p = player(id, team, 48, 48);
        p.health = 0;
        p.firstteamselection = 1;
        return p;
    }
    static bool conline(const std::string& part) {
        // Older lines match too, so a test whose earlier output could interfere clears conlines
        // first.
        for (const std::string& l : conlines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Message 21 about player 1 with the body behind his id, as a client's
    // handler leaves it: the player id read.
    static Tudp_p spawnbody(const std::string& body) {
        Tudp_p m;
        // Message number and player id take one byte each, which is why reading goes on at offset
        // 2.
        m.d = wire::write(wire::spawn{1}) + body;
        m.readpos = 2;
        return m;
    }
    // A spawn's place with its item count, and the given item types behind it.
    static std::string place(int x, int y, int weapon, int special, int money, int count,
                             const std::vector<int>& items = {}) {
        // The count is passed apart from the items, so a test can claim more items than follow.
        // The fixed part is nine bytes: two each for x, y and money, one each for weapon, special
        // and count.
        std::string b = wire::write(wire::spawnplace{x, y, weapon, special, money, count});
        for (int t : items) wire::write(b, wire::givenitem{t});
        return b;
    }
};

// equipplayer gets the hook's answer as plain text: empty means the mode's items, x or X the melee
// item alone, and anything else is read as a list of types. Bad list entries are skipped one by
// one, so "30, 0,-5,100,255,42,abc,,51" leaves 30 and 51, and the melee item 50 follows.
TEST_F(RoundsSpawn, EquipmentFollowsTheHooksAnswer) {
    // `givestuff` is what the spawn hands out and `after` what is carried in the end. They differ
    // when something was kept: with pistol 3 in hand only 50 is given, yet 3 and 50 are carried. A
    // listed type that is already carried stays in `givestuff` but is not carried twice.
    struct equipcase {
        const char* what;
        int mode, team, noweapons;
        std::vector<int> before; // carried before, the first one held
        std::string hook;
        std::vector<int> givestuff;
        std::vector<int> after;
        int held;
    } cases[] = {
        {"the mode's items", 0, 1, 0, {}, "", {2, 50}, {2, 50}, 2},
        {"team 2's items", 0, 2, 0, {}, "", {1, 50}, {1, 50}, 1},
        {"a kept pistol is not replaced", 0, 1, 0, {3}, "", {50}, {3, 50}, 3},
        {"x gives only the melee item", 0, 1, 0, {}, "x", {50}, {50}, 50},
        {"X in upper case too", 0, 2, 0, {}, "X", {50}, {50}, 50},
        {"a list is given over kept slots", 0, 1, 0, {3}, "3,4", {3, 4, 50}, {3, 4, 50}, 3},
        {"only real item types from a list",
         0,
         1,
         0,
         {},
         "30, 0,-5,100,255,42,abc,,51",
         {30, 51, 50},
         {30, 51, 50},
         30},
        {"no weapons on the map", 0, 1, 2, {}, "", {50}, {50}, 50},
        {"a list still given without weapons", 0, 1, 2, {}, "1", {1, 50}, {1, 50}, 1},
        {"the melee item is not given twice", 0, 1, 0, {50}, "", {2}, {50, 2}, 50},
        {"Construction's knife and wrench", 3, 1, 0, {}, "", {2, 50, 74}, {2, 50, 74}, 2},
        {"Zombies' claw and nothing else", 4, 1, 0, {}, "", {78}, {78}, 78},
        {"a spectator gets nothing", 0, 0, 0, {}, "", {}, {}, 0},
    };
    for (const equipcase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        cfg::sv_gamemode = {uint8_t(c.mode), uint8_t(c.mode)};
        noweapons = c.noweapons;
        Tpl& p = player(1, c.team);
        // 99 stands in no expected list, so it would show up if equipplayer added to the old list
        // instead of replacing it.
        p.givestuff = {99};
        for (int typ : c.before) give(p, typ);
        equipplayer(p, c.hook);
        EXPECT_EQ(carried(1), c.after);
        EXPECT_EQ(held(1), c.held);
        // For a spectator only the empty hands and the empty item list are checked, not what
        // `givestuff` holds.
        if (c.team != 0) {
            EXPECT_EQ(p.givestuff, c.givestuff);
        }
    }
}

// With several functions on the hook, each later answer replaces the one before, while a function
// that fails leaves the earlier answer standing. Lines a script passes to parse() are queued
// during the call and run only when runparse() is called.
TEST_F(RoundsSpawn, TheSpawnHookAnswersWithItsLastFunctionAndDefersConsoleLines) {
    struct hookcase {
        const char* what;
        std::string script;
        std::string answer;
        int errors;
    } cases[] = {
        {"no hook", "", "", 0},
        {"a list", "function a(id) return '3,' .. id end addhook('spawn', 'a')", "3,7", 0},
        {"the last of two wins",
         "function a(id) return 'x' end function b(id) return '30' end addhook('spawn', 'a', 0) "
         "addhook('spawn', 'b', 1)",
         "30", 0},
        {"an error keeps the answer before it",
         "function a(id) return 'X' end function b(id) error('boom') end addhook('spawn', 'a', 0) "
         "addhook('spawn', 'b', 1)",
         "X", 1},
        {"a number reads as text", "function a(id) return 51 end addhook('spawn', 'a')", "51", 0},
        {"console lines wait", "function a(id) parse('echo later') return '' end addhook('spawn', 'a')", "",
         0},
    };
    for (const hookcase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        startscripts();
        // The first row loads no script at all, to show that a spawn without a hook answers with
        // empty text.
        if (!c.script.empty()) {
            ASSERT_EQ(luastring(c.script, 0, 0), 0);
        }
        // Cleared after the script has loaded, so that the errors counted below come from the hook
        // call alone.
        conlines.clear();
        parsequeue.clear();
        EXPECT_EQ(spawnhook(7), c.answer);
        // The queueing switch must be off again after the call, also when a hook function failed.
        // Otherwise later console lines would be held back as well.
        EXPECT_EQ(parsequeueactive, 0);
        int errors = 0;
        for (const std::string& l : conlines)
            if (l.find("LUA ERROR: ") != std::string::npos) ++errors;
        EXPECT_EQ(errors, c.errors);
        const bool deferred = c.script.find("parse(") != std::string::npos;
        EXPECT_EQ(parsequeue, deferred ? std::vector<std::string>{"echo later"} : std::vector<std::string>{});
        for (const std::string& l : conlines) EXPECT_NE(l, "later");
        // In the rows without parse() the queue is empty here, so this must not add a "later"
        // line.
        runparse();
        EXPECT_EQ(!conlines.empty() && conlines.back() == "later", deferred);
    }
}

// Spawn entity types 0, 1 and 2 serve teams 1, 2 and 3. A point counts as occupied when a living
// player of either team stands on its tile. If every point is occupied, one of them is used all
// the same.
TEST_F(RoundsSpawn, APlayerTakesAFreeActiveSpawnPointOfHisTeam) {
    struct point {
        int typ, x, y, state;
    };
    struct pointcase {
        const char* what;
        int team;
        std::vector<point> points;
        std::vector<std::vector<int>> others;  // team, tile x, tile y, health
        std::vector<std::vector<int>> allowed; // tiles the player may end on
    } cases[] = {
        {"the free one of two", 1, {{0, 3, 3, 0}, {0, 6, 6, 0}}, {{2, 3, 3, 100}}, {{6, 6}}},
        {"all occupied: the last one left",
         1,
         {{0, 3, 3, 0}, {0, 6, 6, 0}},
         {{2, 3, 3, 100}, {1, 6, 6, 100}},
         {{3, 3}, {6, 6}}},
        {"the dead and spectators take no place",
         1,
         {{0, 3, 3, 0}, {0, 6, 6, 0}},
         {{2, 3, 3, 0}, {0, 6, 6, 100}},
         {{3, 3}, {6, 6}}},
        {"an inactive point is never taken", 1, {{0, 3, 3, 1}, {0, 6, 6, 0}}, {}, {{6, 6}}},
        {"team 2's own points", 2, {{0, 3, 3, 0}, {1, 8, 2, 0}}, {}, {{8, 2}}},
        {"the VIP's own points", 3, {{1, 3, 3, 0}, {2, 9, 9, 0}}, {}, {{9, 9}}},
    };
    for (const pointcase& c : cases) {
        SCOPED_TRACE(c.what);
        // The choice among points is random, so one run could hit the right tile by luck. Twelve
        // seeds give a wrong choice more chances to show.
        for (int seed = 1; seed <= 12; ++seed) {
            fresh();
            sys::seedrnd(seed);
            for (const point& pt : c.points) spawnpoint(pt.typ, pt.x, pt.y, pt.state);
            int id = 10;
            // The others stand off the middle of their tile: tile (3, 3) gives pixel (101, 126),
            // not (112, 112). Occupancy thus has to be judged by tile and not by equal positions.
            for (const std::vector<int>& o : c.others)
                player(id++, o[0], float(o[1] * 32 + 5), float(o[2] * 32 + 30)).health = o[3];
            Tpl& p = player(1, c.team, 48, 48);
            p.health = 0;
            // The arguments after the id are no message, no respawn, and -1, -1 for no given
            // position.
            spawnplayer(1, nullptr, 0, -1, -1);
            const std::vector<int> at = {int(p.x), int(p.y)};
            bool fits = false;
            // A spawned player stands in the middle of the tile, so tile 6 means pixel 6 * 32 + 16
            // = 208.
            for (const std::vector<int>& t : c.allowed)
                fits = fits || at == std::vector<int>{t[0] * 32 + 16, t[1] * 32 + 16};
            EXPECT_TRUE(fits) << at[0] << "|" << at[1];
            EXPECT_EQ(p.tilex, at[0] / 32);
            EXPECT_EQ(p.health, 100);
        }
    }
}

TEST_F(RoundsSpawn, WithoutAnActiveSpawnPointThePlayerStillSpawns) {
    // The map's only point is inactive. It is passed over while an active one exists, but here it
    // is the fallback, and a console line tells of it.
    spawnpoint(0, 7, 4, 1);
    Tpl& p = waiting(1, 1);
    conlines.clear();
    spawnplayer(1, nullptr, 1, -1, -1);
    EXPECT_TRUE(conline("no active spawnpoints found!"));
    EXPECT_EQ(int(p.x), 7 * 32 + 16);
    EXPECT_EQ(int(p.y), 4 * 32 + 16);
    EXPECT_EQ(p.health, 100);
}

TEST_F(RoundsSpawn, AGivenPositionOutsideTheMapFallsBackToARandomPlace) {
    // The map is 640 pixels wide and high, so 639 is kept and 640 is not. The check works on
    // tiles: -5 / 32 is cut to 0 and passes, while -32 / 32 is -1 and fails. One bad coordinate
    // discards both.
    struct poscase {
        int x, y;
        bool kept;
    } cases[] = {
        {100, 200, true},  {0, 0, true},           {639, 639, true},
        {640, 100, false}, {100, 640, false},      {-32, 100, false},
        {-5, 100, true},   {2147483647, 5, false}, {5, -2147483647 - 1, false},
    };
    // The fallback must work the same with debug off, when only the console line is missing.
    for (int dbg : {0, 1})
        for (const poscase& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + "|" + std::to_string(c.y) + " debug " + std::to_string(dbg));
            fresh();
            cfg::debug = dbg;
            spawnpoint(0, 7, 4);
            Tpl& p = waiting(1, 1);
            conlines.clear();
            spawnplayer(1, nullptr, 1, c.x, c.y);
            EXPECT_EQ(int(p.x), c.kept ? c.x : 7 * 32 + 16);
            EXPECT_EQ(int(p.y), c.kept ? c.y : 4 * 32 + 16);
            EXPECT_EQ(conline("= invalid location)! Spawning at random position."), !c.kept && dbg == 1);
        }
}

TEST_F(RoundsSpawn, ARespawnIntoTheLargerTeamMovesThePlayerAcross) {
    struct balancecase {
        // `t` and `c` are the team sizes with the respawning player counted in. At 4 v 1 he is
        // moved, at 3 v 2 he stays. He also stays when he is already in the smaller team, when the
        // setting is off, and in modes 1 and 4.
        int t, c, team, autobalance, mode;
        int after;
    } cases[] = {
        {4, 1, 1, 1, 0, 2}, {1, 4, 2, 1, 0, 1}, {1, 4, 3, 1, 0, 1}, {3, 2, 1, 1, 0, 1},
        {4, 1, 2, 1, 0, 2}, {4, 1, 1, 0, 0, 1}, {4, 1, 1, 1, 4, 1}, {4, 1, 1, 1, 1, 1},
    };
    for (const balancecase& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " v " + std::to_string(c.c) + " team " + std::to_string(c.team) +
                     " mode " + std::to_string(c.mode));
        fresh();
        langtexts[645] = "teams evened";
        cfg::sv_gamemode = {uint8_t(c.mode), uint8_t(c.mode)};
        cfg::mp_autoteambalance = {uint8_t(c.autobalance), uint8_t(c.autobalance)};
        spawnpoint(0, 3, 3);
        spawnpoint(1, 6, 6);
        spawnpoint(2, 9, 9);
        Tpl& p = waiting(1, c.team);
        // The player is taken off his own side's count: 4 v 1 with him in team 1 makes three
        // others there. The others are dead and still weigh in the balance.
        for (int i = 0; i < c.t - (c.team == 1 ? 1 : 0); ++i) player(10 + i, 1, 600, 600).health = 0;
        for (int i = 0; i < c.c - (c.team > 1 ? 1 : 0); ++i) player(20 + i, 2, 600, 600).health = 0;
        localplayer = &p; // the notice is his alone: shown here, sent nowhere
        spawnplayer(1, nullptr, 1, -1, -1);
        EXPECT_EQ(p.team, c.after);
        // Team 3 counts as team 2, so a change from 3 to 2 alone would be no move and bring no
        // notice.
        const bool moved = c.after != (c.team == 3 ? 2 : c.team);
        EXPECT_EQ(calls("centre "), moved ? lines{centrenote("teams evened")} : lines{});
        EXPECT_EQ(p.health, 100);
    }
}

TEST_F(RoundsSpawn, ARespawnPaysTheStartOrTheSpawnMoney) {
    struct moneycase {
        const char* what;
        // Score and deaths both at 0 mark a first spawn, which replaces the money: 50 becomes 800,
        // not 850. Later spawns add to it once enough time has passed: 500 + 1000 = 1500 after 15
        // s, nothing after 10 s. The sum is held between 0 and 16000, so 15500 + 16000 ends at
        // 16000.
        int score, deaths, since, money, start, dm;
        int after, sinceafter;
    } cases[] = {
        {"first spawn: the start money raised to the spawn money", 0, 0, 9, 50, 800, 1000, 1000, 0},
        {"first spawn: the start money", 0, 0, 9, 50, 800, 0, 800, 0},
        {"10 s after the last: nothing", 1, 0, 10, 500, 800, 1000, 500, 10},
        {"15 s after the last: the spawn money", 0, 1, 15, 500, 800, 1000, 1500, 0},
        {"never above 16000", 1, 1, 500, 15500, 800, 16000, 16000, 0},
        {"never below 0", 1, 1, 3, -70, 800, 1000, 0, 3},
        {"no spawn money: the time still restarts", 1, 0, 20, 300, 800, 0, 300, 0},
    };
    for (const moneycase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        cfg::sv_gamemode = {1, 1};
        spawnpoint(0, 3, 3);
        Tpl& p = waiting(1, 1);
        p.score = c.score;
        p.deaths = c.deaths;
        p.lastspawnmoney = c.since;
        p.money = c.money;
        // A first spawn clears this pending amount, a later one leaves it at 300.
        p.money_add = 300;
        cfg::mp_startmoney = {c.start, c.start};
        cfg::mp_dmspawnmoney = c.dm;
        spawnplayer(1, nullptr, 1, -1, -1);
        EXPECT_EQ(p.money, c.after);
        EXPECT_EQ(p.lastspawnmoney, c.sinceafter);
        EXPECT_EQ(p.money_add, c.score == 0 && c.deaths == 0 ? 0 : 300);
    }
}

TEST_F(RoundsSpawn, ARespawnResetsEquipsAndTellsEverybody) {
    // Player 3 comes in as team 3 and leaves as team 2, so his point is of type 1. Tile (4, 6)
    // gives pixel (144, 208), the place found in the message bytes below.
    spawnpoint(1, 4, 6);
    cfg::mp_startmoney = {800, 800};
    cfg::mp_dmspawnmoney = 0;
    Tpl& watcher = joined(2, 1, 300, 300);
    Tpl& p = waiting(3, 3);
    // This weapon and the armour belong to the last life and must be gone after the spawn.
    give(p, 30);
    p.armor = 200;
    p.teamchanges = p.namechanges = p.reload = p.proc = 1;
    p.grenrebuy = "51";
    spawnplayer(3, nullptr, 1, -1, -1);
    EXPECT_EQ(p.team, 2);
    EXPECT_EQ(p.armor, 0);
    EXPECT_EQ(p.rsarmor, 15);
    EXPECT_EQ(p.teamchanges + p.namechanges + p.reload + p.proc, 0);
    EXPECT_EQ(p.grenrebuy, "");
    EXPECT_EQ(carried(3), (std::vector<int>{1, 50}));
    EXPECT_EQ(held(3), 1);
    EXPECT_TRUE(p.firetimer && p.firetimer->time == clockms + 1000);
    // Player 3 at (144, 208) holding the USP, no flags, 800 money, given
    // the USP and the knife.
    const std::string golden("\x15\x03\x90\x00\xD0\x00\x01\x00\x20\x03\x02\x01\x32", 13);
    // Two-byte numbers have the low byte first: \x20\x03 is 3 * 256 + 32 = 800. The length 13 is
    // given because the text holds zero bytes, at the first of which a plain literal would end.
    EXPECT_EQ(calls("sendtojoined"), lines{joinednote(golden, 1)});
    EXPECT_EQ(received(watcher), golden);

    // A client applies the same bytes to its own player.
    fresh();
    // From here on the function runs as a client. No spawn point is placed after fresh(), so the
    // position can only come from the message.
    hosting = 0;
    Tpl& me = player(3, 2, 600, 600);
    localplayer = &me;
    give(me, 30);
    Tudp_p m;
    m.d = golden;
    m.readpos = 2;
    // The two purchases end up in front in the rebuy list, and zeros fill it up to ten entries.
    buylist = {30, 51};
    playerescaped = 1;
    flashalpha = 1;
    spawnplayer(3, &m, 0, -1, -1);
    EXPECT_EQ(int(me.x), 144);
    EXPECT_EQ(int(me.y), 208);
    EXPECT_EQ(me.tilex, 4);
    EXPECT_EQ(me.money, 800);
    EXPECT_EQ(carried(3), (std::vector<int>{1, 50}));
    EXPECT_EQ(held(3), 1);
    EXPECT_EQ(me.health, 100);
    // The local player's new life: last life's purchases are the rebuy
    // list, and no escape or flash is left on his screen.
    EXPECT_EQ(rebuylist, (std::vector<int>{30, 51, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(playerescaped, 0);
    EXPECT_EQ(flashalpha, 0);
}

// The id is known before the body is read, so even an unreadable body gives the player full health
// and takes his old items, while place and money stay. The body has to hold its nine fixed bytes
// before it is used, and eight are one too few. Item types are then read as far as the bytes go,
// whatever the count says, and unknown ones are skipped. The held weapon is added if the list
// lacked it.
TEST_F(RoundsSpawn, AClientSurvivesShortAndHostileSpawnMessages) {
    struct bodycase {
        const char* what;
        std::string body; // the body after the player id
        int x, y, money;
        std::vector<int> carried;
        int held;
    } cases[] = {
        {"empty", "", 600, 600, 7, {}, 0},
        {"eight bytes", place(16, 32, 1, 0, 100, 0).substr(0, 8), 600, 600, 7, {}, 0},
        {"no items", place(16, 32, 1, 0, 100, 0), 16, 32, 100, {1}, 1},
        {"a count beyond the bytes", place(16, 32, 1, 0, 100, 255, {2}), 16, 32, 100, {2, 1}, 1},
        {"unknown types and weapons",
         place(16, 32, 255, 0, 100, 5, {0, 100, 255, 42, 51}),
         16,
         32,
         100,
         {51},
         0},
        {"weapon 100", place(16, 32, 100, 0, 100, 0), 16, 32, 100, {}, 0},
        {"the largest money", place(65535, 65535, 0, 0, 65535, 0), 65535, 65535, 16000, {}, 0},
        {"every flag", place(16, 32, 0, 255, 0, 0), 16, 32, 0, {}, 0},
    };
    for (const bodycase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        hosting = 0;
        Tpl& me = player(1, 1, 600, 600);
        // 7 appears in no message, so finding it afterwards proves that the money was left alone.
        me.money = 7;
        localplayer = &me;
        give(me, 30);
        Tudp_p m = spawnbody(c.body);
        spawnplayer(1, &m, 0, -1, -1);
        EXPECT_EQ(int(me.x), c.x);
        EXPECT_EQ(int(me.y), c.y);
        EXPECT_EQ(me.money, c.money);
        EXPECT_EQ(me.health, 100);
        // With all flag bits set the player also gets item 55, which is removed here so that one
        // table column fits every row.
        std::vector<int> got = carried(1);
        std::erase(got, 55); // the bomb of the flags byte
        EXPECT_EQ(got, c.carried);
        EXPECT_EQ(held(1), c.held);
    }
    // A message about a player nobody knows changes nothing.
    fresh();
    hosting = 0;
    Tudp_p m = spawnbody(place(16, 32, 1, 0, 100, 0));
    // The id argument decides, not the 1 written in the message. No player exists after fresh(),
    // and none may be created for an unknown id.
    spawnplayer(33, &m, 0, -1, -1);
    spawnplayer(0, &m, 0, -1, -1);
    spawnplayer(255, &m, 0, -1, -1);
    EXPECT_EQ(playerlist.size(), 0u);
}

// Here the hook runs inside a whole respawn. Its answer must reach the equipment, and its queued
// lines must have run by the time spawnplayer returns.
TEST_F(RoundsSpawn, TheSpawnHookShapesARespawnAndItsConsoleLinesRunAfterIt) {
    struct respawncase {
        const char* what;
        std::string script;
        std::vector<int> carried;
    } cases[] = {
        {"x: the melee item only", "function s(id) return 'x' end", {50}},
        {"a list", "function s(id) return '30,51' end", {30, 51, 50}},
        {"nothing: the mode's items", "function s(id) return '' end", {2, 50}},
        {"deferred lines", "function s(id) parse('echo later') return '' end", {2, 50}},
    };
    for (const respawncase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        startscripts();
        spawnpoint(0, 3, 3);
        cfg::mp_dmspawnmoney = 0;
        cfg::mp_startmoney = {800, 800};
        gamestate = gs_game;
        ASSERT_EQ(luastring(c.script + " addhook('spawn', 's')", 0, 0), 0);
        // A line left over from before the spawn is dropped without being run, which the checks
        // for an empty queue and for no "stale" output show together.
        parsequeue = {"echo stale"};
        Tpl& p = waiting(1, 1);
        spawnplayer(1, nullptr, 1, -1, -1);
        EXPECT_EQ(carried(1), c.carried);
        EXPECT_TRUE(parsequeue.empty());
        EXPECT_FALSE(conline("stale"));
        EXPECT_EQ(p.money, 800);
        // A line the hook queued ran once the spawn was over.
        EXPECT_EQ(conline("later"), c.script.find("parse") != std::string::npos);
    }
}

TEST_F(RoundsSpawn, APlayerRemovedDuringHisSpawnIsNeitherEquippedNorSent) {
    // A script can free the player while spawnplayer is still working on him, so he has to be
    // looked up again after each script call. The rows also show the order: the spawn hook comes
    // before equipment and message, the bot script after both.
    struct removecase {
        const char* what;
        std::string script;
        int bot;
        std::vector<int> carried; // what he had been given by then
    } cases[] = {
        {"by the spawn hook", "function s(id) act('free', id) return '30' end addhook('spawn', 's')", 0, {}},
        {"by the bot script", "function ai_onspawn(id) act('free', id) end", 1, {2, 50}},
    };
    for (const removecase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        startscripts();
        hookscript::actions()["free"] = [](const std::vector<int>& a) { Tpl::free(a.at(0)); };
        spawnpoint(0, 3, 3);
        ASSERT_EQ(luastring(c.script, 0, 0), 0);
        // Somebody joined has to be there to receive the message, or its absence in the first row
        // would prove nothing.
        joined(2, 2, 300, 300);
        // No reference to the player is kept, because he no longer exists when spawnplayer
        // returns.
        waiting(1, 1).bot = c.bot;
        spawnplayer(1, nullptr, 1, -1, -1);
        EXPECT_EQ(Tpl::get(1), nullptr);
        EXPECT_EQ(carried(1), c.carried);
        EXPECT_EQ(calls("sendtojoined").size(), c.bot == 1 ? 1u : 0u);
    }
}

// ai_onspawn is called after the health is restored and before the firing pause starts. An error
// in it therefore leaves a living bot without the pause, and sets bot_freeze so that the error is
// not repeated endlessly.
TEST_F(RoundsSpawn, ABrokenBotScriptFreezesTheBotsAndEndsTheSpawn) {
    struct botcase {
        const char* what;
        std::string script;
        // With `respawn` at 0 the script is still called, but no firing pause follows. A script
        // that lacks the function counts as no error.
        int respawn, freeze;
        bool effects; // the spawn's firing pause
    } cases[] = {
        {"the script hears of a round start's spawn",
         "function ai_onspawn(id) notehook('ai_onspawn', id) end", 0, 0, false},
        {"and of a respawn", "function ai_onspawn(id) notehook('ai_onspawn', id) end", 1, 0, true},
        {"an error freezes the bots and ends the spawn", "function ai_onspawn(id) error('no brain') end", 1,
         1, false},
        {"a script without the function", "x = 1", 1, 0, true},
    };
    for (const botcase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        startscripts();
        cfg::bot_freeze = 0;
        spawnpoint(0, 3, 3);
        ASSERT_EQ(luastring(c.script, 0, 0), 0);
        Tpl& p = waiting(1, 1);
        p.bot = 1;
        conlines.clear();
        spawnplayer(1, nullptr, c.respawn, -1, -1);
        EXPECT_EQ(p.health, 100);
        EXPECT_EQ(cfg::bot_freeze, c.freeze);
        EXPECT_EQ(calls("hook"),
                  c.script.find("notehook") != std::string::npos ? lines{"hook ai_onspawn 1"} : lines{});
        EXPECT_EQ(conline("LUA ERROR (ai_onspawn): "), c.freeze == 1);
        EXPECT_EQ(conline("Freezing bots to stop Lua error msg flood!"), c.freeze == 1);
        // A null timer means that the spawn ended before the pause, or was no respawn.
        EXPECT_EQ(p.firetimer != nullptr, c.effects);
    }
}

} // namespace
} // namespace fw::testing
