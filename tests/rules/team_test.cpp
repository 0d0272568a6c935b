// Team and look choice: the host's refusals, the "Zombies!" rules, the menu
// step, the first choice's spawn, message 20 both ways and the team hook.
#include "base/text.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "game/player.h"
#include "hud/gamemenu.h"
#include "platform/sys.h"
#include "rules/combatfixture.h"
#include "rules/round.h"
#include "rules/team.h"
#include "script/lua.h"
#include "support/chatnotes.h"
#include "support/hookscript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

// Each test puts up teams and an asking player, calls changeteam and compares the player with the
// bytes and notes it produced. The host answers with message 20, which carries either the new team
// or a code from 10 up that refuses the wish. A client sends its wish to the server and changes
// only when such an answer is replayed.
class RoundsTeam : public CombatFixture {
  public:
    void SetUp() override {
        CombatFixture::SetUp();
        setup();
    }
    // Kept apart from SetUp() because the table loops call it again after each fresh(). $1 and $2
    // are filled in with names, so "$1 joins $2" becomes "Ann joins T".
    void setup() {
        langtexts[549] = "T";
        langtexts[550] = "CT";
        langtexts[553] = "$1 is full";
        langtexts[554] = "changed already";
        langtexts[558] = "$1 spectates";
        langtexts[559] = "$1 joins $2";
        cfg::mp_autoteambalance = {1, 1};
        firstchoices();
    }
    // Players who chose long ago, so that their choices spawn nobody.
    static void firstchoices() {
        // With the mark at 0, a choice early in a standard round would spawn the player at once
        // and add messages that these tests do not expect.
        playerlist.each([](Tpl& p) { p.firstteamselection = 1; });
    }
    // The ids start at 10 and 20, so a team may have at most ten players before the two ranges
    // meet.
    static void teams(int t, int c) {
        for (int i = 0; i < t; ++i) player(10 + i, 1, 400, 400);
        for (int i = 0; i < c; ++i) player(20 + i, 2, 400, 400);
        firstchoices();
    }
    // The joined player who asks, of team `team`.
    static Tpl& asker(int team) {
        // He has to be joined, not merely present, so that the bytes sent to him can be read with
        // received().
        Tpl& p = joined(1, team, 200, 200);
        p.name = "Ann";
        p.firstteamselection = 1;
        if (team == 0) p.health = 0;
        return p;
    }
    static std::string msg20(int id, int team, int look) {
        // The message is four bytes long, a length the tests rely on when they cut the last answer
        // off the end.
        return fw::wire::write(fw::wire::team{id, team, look});
    }
    static bool conline(const std::string& part) {
        for (const std::string& l : conlines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// The codes 10 and 11 mean that team 1 or 2 is full, and 12 that the team was already changed this
// round; each comes with look 5. A team is full when it leads by two: 5 v 3 refuses, 4 v 3 does
// not. The check for a second change comes before the one for size, and a forced move skips both.
// Invalid wishes get no answer, only a console line.
TEST_F(RoundsTeam, TheHostRefusesWhatTheRulesForbid) {
    struct wishcase {
        const char* what;
        int t, c;          // the others on each team
        int from, changes; // the asker's team and team changes this round
        // Look 5 stands for a choice still open. With team 1 or 2 it leads on to the look menu and
        // changes nothing yet, while teams 0 and 4 are accepted only with it.
        int team, look, forced;
        int after;          // the asker's team afterwards
        std::string answer; // the last message 20 the asker got, "" none
        bool invalid;       // an invalid team and look: the error line
    } cases[] = {
        {"team 1 with two more is full", 5, 3, 0, 0, 1, 0, 0, 0, msg20(1, 10, 5), false},
        {"team 2 with two more is full", 3, 5, 0, 0, 2, 0, 0, 0, msg20(1, 11, 5), false},
        {"the smaller team is open", 5, 3, 0, 0, 2, 1, 0, 2, msg20(1, 2, 1), false},
        {"one more is not full", 4, 3, 0, 0, 1, 3, 0, 1, msg20(1, 1, 3), false},
        {"a forced move ignores the size", 5, 3, 0, 0, 1, 2, 1, 1, msg20(1, 1, 2), false},
        {"a second change this round", 3, 3, 2, 1, 1, 0, 0, 2, msg20(1, 12, 5), false},
        {"the second change outranks a full team", 6, 3, 2, 1, 1, 0, 0, 2, msg20(1, 12, 5), false},
        {"a forced second change", 3, 3, 2, 1, 1, 0, 1, 1, msg20(1, 1, 0), false},
        {"a spectator's first team after changes", 3, 3, 0, 1, 2, 0, 0, 2, msg20(1, 2, 0), false},
        {"the menu step", 3, 3, 0, 0, 2, 5, 0, 0, msg20(1, 2, 5), false},
        {"to the spectators", 3, 3, 1, 0, 0, 5, 0, 0, "SPEC", false},
        {"a spectator for the spectators", 3, 3, 0, 0, 0, 5, 0, 0, "", false},
        {"team 0 needs the menu step", 3, 3, 1, 0, 0, 0, 0, 1, "", true},
        {"team 3 is nobody's wish", 3, 3, 1, 0, 3, 5, 0, 1, "", true},
        {"automatic needs the menu step", 3, 3, 1, 0, 4, 1, 0, 1, "", true},
        {"look 6", 3, 3, 1, 0, 2, 6, 0, 1, "", true},
        {"look -1", 3, 3, 1, 0, 2, -1, 0, 1, "", true},
        {"team 255", 3, 3, 1, 0, 255, 255, 0, 1, "", true},
        {"team -1", 3, 3, 1, 0, -1, 5, 0, 1, "", true},
    };
    for (const wishcase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        setup();
        teams(c.t, c.c);
        Tpl& p = asker(c.from);
        p.teamchanges = c.changes;
        conlines.clear();
        changeteam(1, c.team, c.look, 0, c.forced, 0);
        EXPECT_EQ(p.team, c.after);
        // The kill of a living asker comes before the team's message.
        const std::string got = received(p);
        // A move to the spectators answers with the look the player has by then, which is known
        // only after the call.
        const std::string want = c.answer == "SPEC" ? msg20(1, 0, p.look) : c.answer;
        // The size is tested first because size() - 4 would wrap around on an empty answer.
        EXPECT_EQ(got.size() >= 4 ? got.substr(got.size() - 4) : got, want);
        EXPECT_EQ(conline("ERROR: team - Ann tried to switch to invalid team/look (" +
                          std::to_string(c.team) + "/" + std::to_string(c.look) + ")!"),
                  c.invalid);
        // The menu step already records the wished team, although the player has not joined it.
        EXPECT_EQ(p.favteam, c.look == 5 && (c.team == 1 || c.team == 2) ? c.team : 0);
    }
}

TEST_F(RoundsTeam, AnAcceptedMoveKillsClearsAndAnnounces) {
    Tpl& p = asker(2);
    give(p, 30);
    teams(2, 2);
    // The last argument marks a move made by the balance, which shows in the death code of the
    // kill.
    changeteam(1, 1, 2, 0, 0, 1);
    EXPECT_EQ(p.team, 1);
    EXPECT_EQ(p.look, 2);
    EXPECT_EQ(p.health, 0);
    EXPECT_EQ(p.teamchanges, 1);
    EXPECT_EQ(Titem::countatplayer(1, -1), 0);
    EXPECT_EQ(calls("action "), lines{"action Ann joins T 255 220 0 8000"});
    // The kill was the balance's own (death code 252), then the team.
    const std::string got = received(p);
    EXPECT_EQ(got.substr(0, 3), std::string("\x13\x01\x00", 3));
    // The cast is needed because char may be signed, and 252 would then read as -4.
    EXPECT_EQ(uint8_t(got[3]), 252);
    EXPECT_EQ(got.substr(got.size() - 4), msg20(1, 1, 2));
}

TEST_F(RoundsTeam, ALookOfFourIsAnySkin) {
    // One counter for each of the looks 0 to 3. Forty seeds are enough for each look to turn up at
    // least once.
    std::vector<int> seen(4, 0);
    for (int seed = 1; seed <= 40; ++seed) {
        fresh();
        setup();
        sys::seedrnd(seed);
        Tpl& p = asker(0);
        changeteam(1, 2, 4, 0, 0, 0);
        ASSERT_EQ(p.team, 2);
        // The range is asserted before the look is used as an index into `seen`.
        ASSERT_GE(p.look, 0);
        ASSERT_LE(p.look, 3);
        seen[size_t(p.look)] += 1;
    }
    for (int n : seen) EXPECT_GT(n, 0);
}

TEST_F(RoundsTeam, TheAutomaticTeamIsTheSmallerOne) {
    for (auto [t, c, after] : {std::tuple{3, 2, 2}, std::tuple{2, 3, 1}}) {
        fresh();
        setup();
        teams(t, c);
        Tpl& p = asker(0);
        // Team 4 with look 5 goes straight into a team without the look menu, and leaves no
        // favourite team behind.
        changeteam(1, 4, 5, 0, 0, 0);
        EXPECT_EQ(p.team, after);
        EXPECT_EQ(p.favteam, 0);
    }
}

// In mode 4, a player who picks team 2 more than 30 s into a live round is put into team 1,
// provided somebody is there already. A team 1 player who wants to change side in a live round is
// refused with code 13.
TEST_F(RoundsTeam, ZombiesKeepTheirSidesOnceTheRoundRuns) {
    struct zombiecase {
        const char* what;
        int from, team, live, seconds, t, c;
        int after;
        // In the rows, \xA9 stands in a literal of its own, because a hex escape would also
        // swallow the digits that follow it.
        lines chat;
    } cases[] = {
        {"a late survivor becomes a zombie",
         0,
         2,
         1,
         31,
         2,
         2,
         1,
         {"\xA9"
          "255000000too late",
          "\xA9"
          "255000000you are one of them"}},
        {"within 30 s he survives", 0, 2, 1, 30, 2, 2, 2, {}},
        {"with nobody to fight he survives", 0, 2, 1, 100, 0, 2, 2, {}},
        {"a zombie cannot change side in a running round", 1, 2, 1, 5, 2, 2, 1, {}},
        {"during the freeze he can", 1, 2, 0, 5, 2, 2, 2, {}},
    };
    for (const zombiecase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        setup();
        langtexts[551] = "too late";
        langtexts[552] = "you are one of them";
        cfg::sv_gamemode = {4, 4};
        roundlive = c.live;
        // The extra 999 ms show that whole seconds are compared: 30999 ms still count as 30 and
        // pass, 31999 ms count as 31 and are too late.
        phasetimer.time = clockms - c.seconds * 1000 - 999;
        teams(c.t, c.c);
        Tpl& p = asker(c.from);
        calls();
        changeteam(1, c.team, 0, 0, 0, 0);
        EXPECT_EQ(p.team, c.after);
        // The two red lines reach him alone, as centre messages.
        const std::string got = received(p);
        std::string told;
        // The lines are joined before the search, so they must arrive in this order with nothing
        // between them.
        for (const std::string& text : c.chat) told += chatmessage(0, 2, text);
        EXPECT_EQ(got.find(std::string("\xF0\x00\x02", 3)) == std::string::npos, c.chat.empty());
        if (!told.empty()) {
            EXPECT_NE(got.find(told), std::string::npos);
        }
        if (c.from == 1 && c.live == 1) {
            // The refusal is everything he receives, so he was not killed for asking.
            EXPECT_EQ(got, msg20(1, 13, 5));
        }
    }
}

// Page 10 is the team choice, and 11 and 12 are the looks of teams 1 and 2. A full team leads back
// to page 10 with the menu open, while a second change or a finished choice closes it. Refusals
// appear as a centre notice on his own screen.
TEST_F(RoundsTeam, TheLocalPlayersMenuFollowsHisChoice) {
    struct menucase {
        const char* what;
        int t, c, from, changes, team, look;
        int page, visible; // the menu afterwards
        lines centre;
    } cases[] = {
        {"the look page of team 2", 0, 0, 0, 0, 2, 5, 12, 1, {}},
        {"the look page of team 1", 0, 0, 0, 0, 1, 5, 11, 1, {}},
        {"a full team: the team page again", 5, 3, 0, 0, 1, 5, 10, 1, {"centre T is full 255 0 0 5000"}},
        {"a second change: closed", 2, 2, 2, 1, 1, 0, 10, 0, {"centre changed already 255 0 0 5000"}},
        {"a look chosen: closed", 0, 0, 0, 0, 1, 3, 10, 0, {}},
    };
    for (const menucase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        setup();
        teams(c.t, c.c);
        Tpl& p = player(1, c.from, 200, 200);
        p.firstteamselection = 1;
        p.teamchanges = c.changes;
        localplayer = &p;
        hudmenu.menu = 10;
        hudmenuwin.open(0, 0);
        calls();
        // The fourth argument is 1 because the local player makes this wish himself.
        changeteam(1, c.team, c.look, 1, 0, 0);
        EXPECT_EQ(hudmenu.menu, c.page);
        EXPECT_EQ(hudmenuwin.visible, c.visible);
        EXPECT_EQ(calls("centre "), c.centre);
        // This includes the row with the full team: the favourite is recorded even though the wish
        // was refused.
        if (c.look == 5) {
            EXPECT_EQ(p.favteam, c.team);
        }
    }
}

// The instant spawn needs everything at once: mode 0, a first choice, no death so far, no round
// end pending and at most mp_postspawn seconds gone. Each later row breaks one of these
// conditions.
TEST_F(RoundsTeam, AFirstChoiceEarlyInAStandardRoundSpawnsAtOnce) {
    struct firstcase {
        const char* what;
        int mode, seconds, kills, pending, first, team;
        bool spawned;
    } cases[] = {
        {"at the start", 0, 0, 0, 0, 0, 1, true},
        {"within mp_postspawn", 0, 30, 0, 0, 0, 2, true},
        {"after mp_postspawn", 0, 31, 0, 0, 0, 1, false},
        {"after the first death", 0, 0, 1, 0, 0, 1, false},
        {"with a round end pending", 0, 0, 0, 21, 0, 1, false},
        {"not the first choice", 0, 0, 0, 0, 1, 1, false},
        {"not in Team Deathmatch", 2, 0, 0, 0, 0, 1, false},
    };
    for (const firstcase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        setup();
        cfg::sv_gamemode = {uint8_t(c.mode), uint8_t(c.mode)};
        entityat(0, 3, 3);
        entityat(1, 6, 6);
        Te::updatelevels();
        cfg::mp_postspawn = 30;
        // Half a second is added to the whole seconds, so the limit of 30 still holds at 30500 ms
        // and has passed at 31500 ms.
        phasetimer.time = clockms - c.seconds * 1000 - 500;
        roundkills = c.kills;
        roundendmode = c.pending;
        Tpl& p = asker(0);
        // asker() has set the mark to 1, so the row's own value has to be written after it.
        p.firstteamselection = c.first;
        changeteam(1, c.team, 1, 0, 0, 0);
        EXPECT_EQ(p.team, c.team);
        EXPECT_EQ(p.firstteamselection, 1);
        // The asker starts as a dead spectator, so any health at all means that he was spawned.
        EXPECT_EQ(p.health > 0, c.spawned);
    }
}

TEST_F(RoundsTeam, MessageTwentyBothWays) {
    // A client asks the server.
    hosting = 0;
    Tpl& me = player(4, 0, 200, 200);
    localplayer = &me;
    changeteam(4, 2, 3, 1, 0, 0);
    EXPECT_EQ(calls("sendtoserver"), lines{"sendtoserver 14 02 03 1"});
    // The wish alone changes nothing on the client, since the server may still refuse it.
    EXPECT_EQ(me.team, 0);

    // A client replays the host's answers, for any player and any bytes.
    struct replaycase {
        // Only teams 0, 1 and 2 are applied, and a look outside 0 to 3 becomes 0. Refusal codes,
        // unknown teams and ids without a player leave both players as they were.
        const char* what;
        int id, team, look;
        int after, lookafter;
        bool cleared; // the weapons taken
    } cases[] = {
        {"a move", 4, 2, 3, 2, 3, true},
        {"a look outside 0..3", 4, 2, 4, 2, 0, true},
        {"the spectators", 4, 0, 2, 0, 2, true},
        {"team 3 is no answer", 4, 3, 1, 1, 0, false},
        {"team 255", 4, 255, 0, 1, 0, false},
        {"a refusal", 4, 12, 5, 1, 0, false},
        {"a code for another player", 5, 10, 5, 1, 0, false},
        {"nobody", 33, 1, 1, 1, 0, false},
        {"id 0", 0, 1, 1, 1, 0, false},
        {"id 255", 255, 255, 255, 1, 0, false},
    };
    for (const replaycase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        setup();
        hosting = 0;
        Tpl& p = player(4, 1, 200, 200);
        Tpl& other = player(5, 0, 200, 200);
        localplayer = &p;
        // The weapon shows whether a move was applied: an accepted one takes it, also on the way
        // to the spectators.
        give(p, 30);
        changeteam(c.id, c.team, c.look, 0, 0, 0);
        EXPECT_EQ(p.team, c.after);
        EXPECT_EQ(p.look, c.lookafter);
        EXPECT_EQ(other.team, 0);
        EXPECT_EQ(Titem::countatplayer(4, -1), c.cleared ? 0 : 1);
    }
}

// The hook is asked before the move. A result of 1 refuses it with code 15, and the last function
// to return decides, so a later 0 lifts an earlier 1. A function that fails returns nothing and
// leaves the earlier answer in force.
TEST_F(RoundsTeam, TheTeamHookSeesRefusesAndFails) {
    struct hookcase {
        const char* what;
        std::string script;
        int after;
        bool error;
    } cases[] = {
        {"it sees the wish", "function a(id, t, l) notehook('team', id, t, l) end addhook('team', 'a')", 2,
         false},
        {"1 refuses", "function a() return 1 end addhook('team', 'a')", 1, false},
        {"the last of two decides",
         "function a() return 1 end function b() return 0 end addhook('team', 'a', 0) addhook('team', 'b', "
         "1)",
         2, false},
        {"an error keeps the refusal",
         "function a() return 1 end function b() error('broken') end addhook('team', 'a', 0) addhook('team', "
         "'b', 1)",
         1, true},
    };
    for (const hookcase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        setup();
        startscripts();
        ASSERT_EQ(luastring(c.script, 0, 0), 0);
        Tpl& p = asker(1);
        conlines.clear();
        calls();
        changeteam(1, 2, 3, 0, 0, 0);
        EXPECT_EQ(p.team, c.after);
        if (c.script.find("notehook") != std::string::npos) {
            EXPECT_EQ(calls("hook"), lines{"hook team 1 2 3"});
        }
        // Only the last four bytes are compared, because an accepted move first sends the kill of
        // the living asker.
        EXPECT_EQ(received(p).substr(received(p).size() - 4),
                  c.after == 1 ? msg20(1, 15, 5) : msg20(1, 2, 3));
        EXPECT_EQ(conline("LUA ERROR: "), c.error);
    }
}

} // namespace
} // namespace fw::testing
