// The round clock: what the HUD clock shows, the freeze time's end and its
// "go", the round's end by time, by elimination and by the hostages' rescue,
// the pending end that starts the next round, the map's time limit and the
// planted bomb's countdown and beeps on any clock value.
//
// The announcement (message 240), the next round (startround), the explosion
// (bombevent) and the map change (changemap) are noted calls of their
// neighbours; the cases read those notes and the round's own state.
#include "combatfixture.h"
#include "net/netstate.h"

#include "base/framestate.h"
#include "core/conlog.h"
#include "core/media.h"
#include "game/hostages.h"
#include "hud/dmgind.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "rules/round.h"
#include "support/chatnotes.h"
#include "support/hookscript.h"
#include "support/tempfolder.h"
#include "world/map.h"

#include <unistd.h>

#include <climits>
#include <cstdint>

namespace fw::testing {
namespace {

// Drives the round clock by hand and checks the global round state it leaves behind. A test sets
// the settings, players, bomb and timers, then either steps the clock through frame() or calls
// roundtimer(), checkwin() or checkhostages() directly, and reads the noted calls with
// announcements() or bombevents(). Elapsed time is produced by resetting a timer to a negative
// offset, so no test waits in real time. startround() has to come before liveround(), plant() and
// direct changes to the round state, because it puts these back to their starting values.
class RoundsClock : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // The cases change element 1 of these pairs. Freeze and bomb time count in seconds, round
        // and map time in minutes. A time limit and goal score of 0 keep map changes and bonus
        // points out of tests that do not ask for them.
        cfg::mp_freezetime = {0, 5};
        cfg::mp_roundtime = {0, 3};
        cfg::mp_c4timer = {0, 35};
        cfg::mp_timelimit = {0, 0};
        cfg::mp_mapgoalscore = 0;
        startround();
    }
    // A fresh round at the current clock: frozen, nothing pending.
    static void startround() {
        // Players, scores, settings and the bomb's own timers are left alone here, so a case that
        // depends on them sets them itself.
        roundlive = 0;
        roundendmode = 0;
        bombstate = bomb_none;
        phasetimer.reset(0);
    }
    // The round running for `ms` already.
    static void liveround(int32_t ms) {
        // A negative offset puts the timer's start into the past: after liveround(10000) the round
        // counts as ten seconds old at the current clock value.
        roundlive = 1;
        phasetimer.reset(-ms);
    }
    static void plant() {
        // Both timers start at the current clock, so the full countdown lies ahead and the first
        // beep is due at the next roundtimer(). The planter is not set here; a case that scores
        // the explosion sets bombplanter itself.
        bombstate = bomb_planted;
        bombtimer.reset(0);
        bombbeeptimer.reset(0);
    }
    // Frames: the clock steps `ms` and the round clock runs.
    static void frame(int32_t ms = 20) {
        // The clock moves before the round clock runs, so after a timer reset, frame(2999) sees
        // exactly 2999 ms elapsed. clockadd() lets a step pass the end of the int32 range, which
        // plain signed addition may not do.
        clockms = clockadd(clockms, ms);
        roundtimer();
    }
    static Tpl& dead(int id, int team) {
        Tpl& p = player(id, team);
        p.health = 0;
        return p;
    }
    static std::string announced(int code) { return serverlinenote(20, std::to_string(code)); }
    // Only the server's lines to everybody among the notes: the
    // announcements and the restart's countdown.
    // They and every other note are forgotten afterwards.
    static lines announcements() {
        lines out = calls("sendtojoined F0 00 ");
        calls();
        return out;
    }
    // The explosions the host's bomb event asked the script about since the
    // last look.
    static lines bombevents() {
        lines out = calls("hook bombexplode");
        calls();
        return out;
    }
};

// Elapsed time is cut to whole seconds before it is taken off the limit, so the shown time rounds
// up: 2500 ms into a freeze of 5 s gives 5 - 2 = 3, and 10500 ms into a bomb time of 75 s gives 75
// - 10 = 65, shown as 1:05. When the freeze runs out, the same call sets roundlive to 1 and still
// shows 0:00.
TEST_F(RoundsClock, TheHudClockShowsTheFreezeTheRoundAndTheBomb) {
    struct Case {
        const char* what;
        int live, freeze, roundmin;
        int32_t elapsed; // ms on the phase timer
        bool bomb;
        int32_t planted; // ms since the plant
        int min, sec, livenow;
    };
    const Case cases[] = {
        {"freeze time at its start", 0, 5, 3, 0, false, 0, 0, 5, 0},
        {"whole seconds rounded down", 0, 5, 3, 2500, false, 0, 0, 3, 0},
        {"minutes and seconds", 0, 65, 3, 0, false, 0, 1, 5, 0},
        {"freeze time over", 0, 5, 3, 5000, false, 0, 0, 0, 1},
        {"no freeze time", 0, 0, 3, 0, false, 0, 0, 0, 1},
        {"round time", 1, 5, 2, 30000, false, 0, 1, 30, 1},
        {"round time past its end clamped", 1, 5, 2, 200000, false, 0, 0, 0, 1},
        {"freeze time past its end clamped", 0, -90, 3, 0, false, 0, 0, 0, 1},
        {"the bomb in place of the round time", 1, 5, 2, 30000, true, 10500, 1, 5, 1},
        {"the bomb beyond a minute", 1, 5, 2, 30000, true, 0, 1, 15, 1},
    };
    hosting = 0; // the clock runs alike on a client
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startround();
        cfg::mp_freezetime[1] = c.freeze;
        cfg::mp_roundtime[1] = c.roundmin;
        cfg::mp_c4timer[1] = 75;
        roundlive = c.live;
        // This follows startround(), which would set the phase timer back to zero elapsed time.
        // The bomb timer below follows plant() for the same reason.
        phasetimer.reset(-c.elapsed);
        if (c.bomb) {
            plant();
            bombtimer.reset(-c.planted);
        }
        roundtimer();
        EXPECT_EQ(clockmin, c.min);
        EXPECT_EQ(clocksec, c.sec);
        EXPECT_EQ(roundlive, c.livenow);
    }
}

TEST_F(RoundsClock, TheGoSoundPlaysOnceWhenTheFreezeTimeEnds) {
    auto go = std::make_shared<audio::Sound>();
    // Every sample has the value 1000, so sounds that overlap add up to a multiple of it and the
    // mixed value tells how many are playing. The same sound sits in all four radio slots, so the
    // count does not depend on which one is picked.
    go->pcm.assign(4410, 1000);
    go->rate = 44100;
    for (int i : {15, 18, 19, 21}) snd_radio[i] = go;
    cfg::volume = 100;
    // The sounds playing now, by the loudness of one mixed frame.
    const auto playing = [] {
        // Mixing a single frame uses up next to nothing of the 4410 samples. The sounds move on
        // only when mixed, not with clockms, so a second go at any later frame would still be
        // there to raise the result to 2.
        int16_t out[2] = {0, 0};
        audio::test_mix(out, 1);
        return out[0] / 1000;
    };
    struct Case {
        const char* what;
        int host, team, freeze;
        int plays;
    };
    const Case cases[] = {
        {"host", 1, 1, 1, 1},
        {"client", 0, 2, 1, 1},
        {"no freeze time", 1, 2, 0, 1},
        {"nobody in a team", 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's go has hardly been played, so without a fresh mixer it would be
        // counted again here.
        audio::test_reset();
        playerlist.freeall();
        hosting = c.host;
        player(1, c.team);
        cfg::mp_freezetime[1] = c.freeze;
        startround();
        // A hundred frames of 20 ms make two seconds, which passes the one second freeze and
        // leaves a further second in which a repeated go would show.
        for (int i = 0; i < 100; ++i) frame();
        EXPECT_EQ(roundlive, 1);
        EXPECT_EQ(playing(), c.plays);
    }
}

// Objectives are asked in a fixed order: VIP, hostages, bomb spots, then a draw, so a map with
// several of them gets the code of the first. Only modes 0 and 4 end by time; the other modes
// listed, the unknown 200 among them, run on.
TEST_F(RoundsClock, TheRoundTimesOutByTheMapsObjectives) {
    struct Case {
        const char* what;
        int mode, vips, hostages, spots, bomb, pending;
        int code, delay;
    };
    const Case cases[] = {
        {"VIP maps first", 0, 1, 1, 1, bomb_none, 0, 12, 5000},
        {"hostages before bomb spots", 0, 0, 2, 1, bomb_none, 0, 30, 5000},
        {"target saved", 0, 0, 0, 2, bomb_none, 0, 22, 5000},
        {"no objective: a draw", 0, 0, 0, 0, bomb_none, 0, 3, 5000},
        {"a live countdown holds the round", 0, 0, 0, 1, bomb_planted, 0, 0, 0},
        {"a cancelled explosion holds nothing", 0, 0, 0, 1, bomb_silenced, 0, 22, 5000},
        {"survivors win in Zombies!", 4, 0, 0, 1, bomb_none, 0, 61, 5000},
        {"Deathmatch runs on", 1, 0, 0, 0, bomb_none, 0, 0, 0},
        {"Team Deathmatch runs on", 2, 0, 0, 0, bomb_none, 0, 0, 0},
        {"Construction runs on", 3, 0, 0, 0, bomb_none, 0, 0, 0},
        {"an unknown mode runs on", 200, 1, 1, 1, bomb_none, 0, 0, 0},
        {"a pending end stays", 0, 0, 0, 1, bomb_none, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cfg::sv_gamemode[1] = uint8_t(c.mode);
        mission_vips = c.vips;
        mission_hostages = c.hostages;
        mission_bombspots = c.spots;
        startround();
        // plant() also restarts the bomb's timer, so a planted bomb has its 35 seconds ahead and
        // cannot go off in the one second this case plays. The state is overwritten afterwards to
        // allow for the silenced bomb.
        if (c.bomb != bomb_none) plant();
        bombstate = c.bomb;
        roundendmode = c.pending;
        // The huge delay keeps the already pending end from starting the next round during the
        // case. For the other cases it proves that the delay is really written.
        roundenddelay = 1000000;
        // The round time is 3 minutes, 180000 ms. Starting at 179000, the 999 ms step reaches
        // 179999 and must do nothing; one more millisecond reaches the limit.
        liveround(3 * 60000 - 1000);
        frame(999);
        EXPECT_EQ(announcements(), lines{}) << "a millisecond early";
        frame(1);
        EXPECT_EQ(announcements(), c.code == 0 ? lines{} : lines{announced(c.code)});
        EXPECT_EQ(roundendmode, c.code == 0 ? c.pending : c.code);
        if (c.code != 0) {
            EXPECT_EQ(roundenddelay, c.delay);
        }
        calls();
    }
}

// With a join flag of 1 only the start of the game is judged: two players in any teams bring code
// 4, three do not. With other values the sides are compared, teams 2 and 3 counting as one side. A
// planted bomb changes the outcome: with all dead it gives code 1 instead of a draw, and with only
// the terrorists dead the round goes on. A silenced bomb counts as none.
TEST_F(RoundsClock, CheckwinEndsTheRoundWhenASideIsOut) {
    struct Side {
        int team, health;
    };
    struct Case {
        const char* what;
        int join, mode;
        std::vector<Side> players;
        int bomb, code, delay;
    };
    const Case cases[] = {
        {"nobody joined yet", 1, 0, {}, bomb_none, 4, 3000},
        {"the one player is dead", 1, 0, {{1, 0}}, bomb_none, 4, 3000},
        {"the one player lives", 1, 0, {{1, 100}}, bomb_none, 0, 0},
        {"one against one", 1, 0, {{1, 100}, {2, 100}}, bomb_none, 4, 3000},
        {"two terrorists", 1, 0, {{1, 100}, {1, 100}}, bomb_none, 4, 3000},
        {"two on the other side", 1, 0, {{2, 100}, {3, 100}}, bomb_none, 4, 3000},
        {"two against one", 1, 0, {{1, 100}, {1, 100}, {2, 100}}, bomb_none, 0, 0},
        {"no commencing with respawns", 1, 2, {{1, 100}, {2, 100}}, bomb_none, 0, 0},
        {"no zombie check on a join", 1, 4, {{1, 100}, {1, 100}}, bomb_none, 0, 0},
        {"a side empty", 0, 0, {{2, 100}, {2, 100}}, bomb_none, 3, 3000},
        {"both sides living", 0, 0, {{1, 100}, {2, 100}}, bomb_none, 0, 0},
        {"all dead", 0, 0, {{1, 0}, {2, 0}}, bomb_none, 3, 3000},
        {"all dead with the bomb counting down", 0, 0, {{1, 0}, {2, 0}}, bomb_planted, 1, 5000},
        {"all dead after a cancelled explosion", 0, 0, {{1, 0}, {2, 0}}, bomb_silenced, 3, 3000},
        {"terrorists dead", 0, 0, {{1, 0}, {2, 100}}, bomb_none, 2, 5000},
        {"terrorists dead, the bomb counting down", 0, 0, {{1, 0}, {2, 100}}, bomb_planted, 0, 0},
        {"terrorists dead, the bomb silenced", 0, 0, {{1, 0}, {2, 100}}, bomb_silenced, 2, 5000},
        {"only the VIP lives", 0, 0, {{1, 0}, {2, 0}, {3, 100}}, bomb_none, 2, 5000},
        {"the other side dead", 0, 0, {{1, 100}, {2, 0}, {3, 0}}, bomb_none, 1, 5000},
        {"Deathmatch has no sides", 0, 1, {{1, 0}, {2, 100}}, bomb_none, 0, 0},
        {"zombies infected everybody", 0, 4, {{1, 100}, {1, 100}}, bomb_none, 60, 5000},
        {"Zombies! with nobody", 0, 4, {}, bomb_none, 60, 5000},
        {"survivors left", 0, 4, {{1, 100}, {2, 0}}, bomb_none, 0, 0},
        {"an unknown mode", 0, 255, {{1, 0}, {2, 100}}, bomb_none, 0, 0},
        {"a join flag from nowhere", 7, 0, {{1, 0}, {2, 100}}, bomb_none, 2, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playerlist.freeall();
        startround();
        cfg::sv_gamemode[1] = uint8_t(c.mode);
        int id = 0;
        for (const Side& s : c.players) player(++id, s.team).health = s.health;
        bombstate = c.bomb;
        checkwin(c.join);
        EXPECT_EQ(announcements(), c.code == 0 ? lines{} : lines{announced(c.code)});
        EXPECT_EQ(roundendmode, c.code);
        if (c.code != 0) {
            EXPECT_EQ(roundenddelay, c.delay);
        }
        calls();
        // Nothing more while that end is pending, and nothing on a client.
        checkwin(c.join);
        // Clearing the pending end leaves hosting as the only thing that can hold back the next
        // checkwin(). The one look at the announcements below covers both calls.
        roundendmode = 0;
        hosting = 0;
        checkwin(c.join);
        hosting = 1;
        EXPECT_EQ(announcements(), lines{});
        EXPECT_EQ(roundendmode, 0);
    }
}

// Rescued hostages are measured against mission_hostages: 3 of 4 passes since 6 > 4, while 2 of 4
// fails since 4 > 4 is false. One hostage still in play blocks the end, killed ones do not. A
// count of zero or less never ends the round, though 2 rescued would be more than half of 0.
TEST_F(RoundsClock, CheckhostagesNeedsMoreThanHalfRescuedAndNoneLeft) {
    struct Case {
        const char* what;
        std::vector<int> health; // 100 in play, 0 rescued, -1 killed
        int mission;
        bool ends;
    };
    const Case cases[] = {
        {"three of four rescued", {0, 0, 0, -1}, 4, true},
        {"all rescued", {0, 0}, 2, true},
        {"exactly half", {0, 0, -1, -1}, 4, false},
        {"one still in play", {0, 0, 0, 100}, 4, false},
        {"all killed", {-1, -1}, 2, false},
        {"a map that counts no hostages", {0, 0}, 0, false},
        {"no hostages at all", {}, 0, false},
        {"a count gone wrong", {0}, -3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Thostage::freeall();
        // An end left pending by the previous case would make checkhostages() return without an
        // announcement.
        roundendmode = 0;
        for (int h : c.health) Thostage::add(1)->health = h;
        mission_hostages = c.mission;
        checkhostages();
        EXPECT_EQ(announcements(), c.ends ? lines{announced(31)} : lines{});
        EXPECT_EQ(roundendmode, c.ends ? 31 : 0);
        if (c.ends) {
            EXPECT_EQ(roundenddelay, 3000);
        }
        calls();
        checkhostages(); // pending: no second announcement
        EXPECT_EQ(announcements(), lines{});
    }
}

TEST_F(RoundsClock, APendingEndStartsTheNextRoundAfterItsDelay) {
    player(1, 1);
    player(2, 2);
    liveround(10000);
    // The third argument separates what is announced from what is booked: code 40 goes out, but
    // the pending mode is 1, and that mode brings the terrorists their point when the next round
    // starts.
    roundend(40, 3000, 1);
    EXPECT_EQ(announcements(), lines{announced(40)});
    EXPECT_EQ(roundendmode, 1);
    roundend(2, 5000); // a second end changes nothing
    EXPECT_EQ(calls(), lines{});
    EXPECT_EQ(roundendmode, 1);
    // The delay is 3000 ms, so 2999 must leave the round running and the next millisecond ends it.
    // The round is only 10 s old, so its own time limit stays out of the way.
    frame(2999);
    EXPECT_EQ(roundendmode, 1);
    EXPECT_EQ(roundlive, 1);
    frame(1);
    // The next round: the win booked, frozen again, nothing pending.
    EXPECT_EQ(roundendmode, 0);
    EXPECT_EQ(roundlive, 0);
    EXPECT_EQ(tscore, 1);
    // A client waits for the host's message instead.
    hosting = 0;
    liveround(10000);
    roundendmode = 2;
    // The end is 100 seconds old and long overdue, so the client's role alone keeps the round and
    // the score as they are.
    roundendtimer.reset(-100000);
    frame(1000);
    EXPECT_EQ(roundendmode, 2);
    EXPECT_EQ(ctscore, 0);
}

// Zero and negative seconds restart without delay and announce code 5; positive ones send the
// countdown text and wait seconds * 1000 ms. Both extremes would overflow 32 bits in that product:
// INT_MAX seconds is held at a delay of INT_MAX, and -3000000 becomes 0.
TEST_F(RoundsClock, RestartroundAnnouncesOrCountsDown) {
    struct Case {
        int seconds, pending;
        lines said;
        int mode, delay;
    };
    const Case cases[] = {
        {0, 0, {announced(5)}, 5, 0},
        {7, 0, {serverlinenote(2, "Round Restart in 7 sec")}, 5, 7000},
        {-3000000, 0, {announced(5)}, 5, 0},
        {INT_MAX, 0, {serverlinenote(2, "Round Restart in 2147483647 sec")}, 5, INT_MAX},
        {7, 2, {}, 2, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        roundendmode = c.pending;
        // A recognisable old delay shows that a restart during a pending end leaves both the mode
        // and the delay untouched.
        roundenddelay = 1234;
        restartround(c.seconds);
        EXPECT_EQ(announcements(), c.said);
        EXPECT_EQ(roundendmode, c.mode);
        EXPECT_EQ(roundenddelay, c.delay);
    }
}

// The indicators are cleared when localalive changes, in either direction, and kept while it stays
// the same. Being alive takes both health and a team, so a spectator with 100 health counts as
// dead.
TEST_F(RoundsClock, TheLocalPlayersLifeClearsTheDamageIndicators) {
    struct Case {
        const char* what;
        int team, health, before, after;
        bool cleared;
    };
    const Case cases[] = {
        {"comes alive", 1, 100, 0, 1, true}, {"stays alive", 2, 100, 1, 1, false},
        {"dies", 1, 0, 1, 0, true},          {"goes spectating", 0, 100, 1, 0, true},
        {"stays dead", 1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        localplayer = nullptr;
        playerlist.freeall();
        localplayer = &player(1, c.team);
        localplayer->health = c.health;
        localalive = c.before;
        dmgsectors[3] = 1.0f;
        frame();
        EXPECT_EQ(localalive, c.after);
        EXPECT_EQ(dmgsectors[3], c.cleared ? 0.0f : 1.0f);
        calls();
    }
    playerlist.freeall();
    // Without a local player the frame has to cope with the null pointer, and localalive falls
    // from 1 to 0.
    localplayer = nullptr;
    localalive = 1;
    frame();
    EXPECT_EQ(localalive, 0);
}

TEST_F(RoundsClock, TheTimeLimitChangesTheMapButNotInTheMiddleOfARound) {
    // The map cycle and the settings file live in a folder of the test's own.
    struct Workfolder {
        TempDir temp;
        char old[4096] = {};
        // The members are set up in order, so the folder exists and old is zeroed before this line
        // fills it. If either call fails, in is false and the destructor leaves the working folder
        // alone.
        bool in = ::getcwd(old, sizeof old) != nullptr && ::chdir(temp.path().c_str()) == 0;
        ~Workfolder() {
            // This body runs before temp is destroyed, so the process has left the folder by then.
            // The negation uses the result, as a plain cast to void does not quiet every
            // compiler's unused result warning.
            if (in) (void)!::chdir(old);
        }
    } work;
    // Stopping here matters: the cases write relative paths and would otherwise put their files
    // into whatever folder the tests were started from.
    ASSERT_TRUE(work.in);
    struct Case {
        const char* what;
        int mode, living;
        int32_t played; // ms on the phase timer
        int tick, changing, limit;
        int32_t onmap; // ms on the map timer
        bool changes;
    };
    // A limit of 5 minutes is 300000 ms. The change is put off only in mode 0 while two living
    // players face each other in a round 10 s old; at 3 s, with one player living, or in modes 2
    // and 4 it goes ahead.
    const Case cases[] = {
        {"two fighting: deferred", 0, 2, 10000, 1, 0, 5, 300000, false},
        {"a round just begun", 0, 2, 3000, 1, 0, 5, 300000, true},
        {"one player left", 0, 1, 10000, 1, 0, 5, 300000, true},
        {"respawn modes do not wait", 2, 2, 10000, 1, 0, 5, 300000, true},
        {"Zombies! does not wait", 4, 2, 10000, 1, 0, 5, 300000, true},
        {"only on a second's tick", 0, 1, 10000, 0, 0, 5, 300000, false},
        {"not while the map changes", 0, 1, 10000, 1, 1, 5, 300000, false},
        {"a millisecond early", 0, 1, 10000, 1, 0, 5, 299999, false},
        {"no limit", 0, 1, 10000, 1, 0, 0, 300000000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes its files anew, because a map change saves the new sv_map into
        // server.cfg and the next case needs the first map there again.
        files::createfolder("sys");
        files::createfolder("maps");
        files::writefile("maps/first.map", "x");
        files::writefile("maps/second.map", "x");
        files::writefile("sys/mapcycle.cfg", "first\r\nsecond\r\n");
        files::writefile("sys/server.cfg", "sv_name \"x\"\r\nsv_map first\r\n");
        cfg::sv_map = {"first", "first"};
        playerlist.freeall();
        // Ids alternate between teams 2 and 1, so two living players are opponents. The dead
        // player 9 is in the list to show that only the living hold the map.
        for (int id = 1; id <= c.living; ++id) player(id, id % 2 + 1);
        player(9, 1).health = 0;
        cfg::sv_gamemode[1] = uint8_t(c.mode);
        cfg::mp_roundtime[1] = 60;
        cfg::mp_timelimit[1] = c.limit;
        startround();
        liveround(c.played);
        maptimer.reset(-c.onmap);
        secondtick = c.tick;
        mapchanging = c.changing;
        const size_t before = conlines.size();
        mapchangeto = "-"; // a map change names the next map here
        // Called without frame(), so the clock stands still: a 20 ms step would carry the 299999
        // ms case over the limit.
        roundtimer();
        if (c.changes) {
            EXPECT_EQ(mapchangeto, "second");
            EXPECT_EQ(mapchanging, 1);
            ASSERT_EQ(conlines.size(), before + 1);
            EXPECT_EQ(conlines.back(), "sv_timelimit reached - changing map");
            EXPECT_EQ(cfg::sv_map, (std::array<std::string, 2>{"second", "second"}));
            std::string saved;
            ASSERT_TRUE(files::readfile("sys/server.cfg", saved, 1000));
            EXPECT_NE(saved.find("sv_map second"), std::string::npos);
        } else {
            EXPECT_EQ(mapchangeto, "-");
            EXPECT_EQ(cfg::sv_map, (std::array<std::string, 2>{"first", "first"}));
        }
        calls();
    }
}

// The interval shrinks with the whole seconds left: 1500 ms from 20 up, 1000 at 16 to 19, down to
// 100 at 3. A just planted bomb has its full time left, so setting mp_c4timer picks the step
// directly.
TEST_F(RoundsClock, TheBombBeepsFasterAsItsEndNears) {
    struct Case {
        int left, interval;
    };
    const Case cases[] = {{30, 1500}, {20, 1500}, {19, 1000}, {16, 1000}, {15, 750},
                          {11, 400},  {8, 400},   {7, 200},   {4, 200},   {3, 100}};
    liveround(1000);
    cfg::mp_roundtime[1] = 60;
    // The item lies on tile 3, 4. With tiles of 32 units its centre is 3 * 32 + 16 = 112 and 4 *
    // 32 + 16 = 144, the position that beeps() looks for.
    Titem::add(-1, 63, 3, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        cfg::mp_c4timer[1] = c.left;
        plant();
        roundtimer();
        // The beep timer holds the time of the next beep, not of the last, so its distance from
        // the clock is the interval just chosen.
        EXPECT_EQ(clocksub(bombbeeptimer.time, clockms), c.interval);
    }
    // Each beep at the bomb's tile centre: a red light particle; none before
    // the next beep is due.
    const auto beeps = [] {
        int n = 0;
        for (auto& l : plists)
            l.each([&](Tp& p) {
                if (p.typ == 2 && p.x == 112 && p.y == 144 && p.col[0] == 255 && p.col[1] == 0) ++n;
            });
        return n;
    };
    EXPECT_EQ(beeps(), int(std::size(cases)));
    // The last case left 3 seconds and an interval of 100 ms, so 99 ms bring no beep and the
    // hundredth does.
    frame(99);
    EXPECT_EQ(beeps(), int(std::size(cases)));
    frame(1);
    EXPECT_EQ(beeps(), int(std::size(cases)) + 1);
    // Without the bomb's item the timer still keeps its pace.
    itemlist.freeall();
    frame(100);
    EXPECT_EQ(beeps(), int(std::size(cases)) + 1);
    EXPECT_EQ(clocksub(bombbeeptimer.time, clockms), 100);
}

TEST_F(RoundsClock, TheBombCountsDownFromAnyClockValue) {
    // The explosion as the host's bomb event leaves it: happened, or
    // cancelled by the script's bombexplode hook.
    struct Case {
        int32_t plantedat;
        bool cancelled;
        int goalscore, score;
    };
    // The start values make the clock pass zero or, from INT32_MAX - 4000, wrap to negative about
    // four seconds into the countdown. The planter's 10 points become 13 only with a goal score
    // set and the explosion not cancelled.
    const Case cases[] = {
        {0, false, 1, 13},         {-1, false, 1, 13},    {INT32_MAX - 4000, false, 1, 13},
        {INT32_MIN, false, 0, 10}, {123456, true, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.plantedat << (c.cancelled ? " cancelled" : ""));
        startscripts();
        watchhook("bombexplode", c.cancelled ? "return 1" : "");
        playerlist.freeall();
        player(5, 1).score = 10;
        cfg::mp_mapgoalscore = uint8_t(c.goalscore);
        cfg::mp_c4timer[1] = 10;
        cfg::mp_roundtime[1] = 60;
        // The clock is set before the round, because the resets that follow take their start from
        // its current value.
        clockms = c.plantedat;
        startround();
        liveround(5000);
        plant();
        bombplanter = 5;
        roundtimer();
        EXPECT_EQ(clockmin * 60 + clocksec, 10);
        // After 4.9 s the clock shows 10 - 4 = 6, and after 9.9 s it shows 1. The explosion comes
        // with the next frame, at exactly 10 s.
        for (int i = 0; i < 49; ++i) frame(100);
        EXPECT_EQ(clocksec, 6);
        for (int i = 0; i < 50; ++i) frame(100); // 9.9 s after the plant
        EXPECT_EQ(clocksec, 1);
        EXPECT_EQ(bombevents(), lines{});
        frame(100);
        EXPECT_EQ(bombevents(), lines{"hook bombexplode 5 0 0"});
        EXPECT_EQ(bombstate, c.cancelled ? bomb_silenced : bomb_exploded);
        EXPECT_EQ(clockmin * 60 + clocksec, 0);
        EXPECT_EQ(Tpl::get(5)->score, c.score);
        // Once: the clock stays at 0:00 until the next round start.
        for (int i = 0; i < 30; ++i) frame(100);
        EXPECT_EQ(bombevents(), lines{});
        EXPECT_EQ(clockmin * 60 + clocksec, 0);
        EXPECT_NE(bombstate, bomb_planted);
        EXPECT_EQ(Tpl::get(5)->score, c.score);
    }
    // A client leaves the explosion to the host's word, which finds its bomb
    // still planted.
    hosting = 0;
    clockms = 0;
    startround();
    liveround(5000);
    plant();
    // Twelve seconds pass the bomb time of 10 that the last case left in the settings, so the
    // countdown has ended at 0:00 while the bomb stays planted.
    for (int i = 0; i < 120; ++i) frame(100);
    EXPECT_EQ(bombevents(), lines{});
    EXPECT_EQ(bombstate, bomb_planted);
    EXPECT_EQ(clockmin * 60 + clocksec, 0);
}

// Extreme values must neither overflow into a negative display nor give 60 or more seconds. For
// example, INT_MAX minutes does not fit into 32 bits as milliseconds. Only the display's range is
// checked, since the outcome of such rounds does not matter here.
TEST_F(RoundsClock, HostileSettingsAndStateNeverBreakTheClock) {
    struct Case {
        const char* what;
        int freeze, roundmin, c4, limit, mode, live, bomb;
        int32_t phase;
    };
    const Case cases[] = {
        {"huge times", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 1, bomb_planted, INT32_MIN},
        {"tiny times", INT_MIN, INT_MIN, INT_MIN, INT_MIN, 4, 1, bomb_planted, INT32_MAX},
        {"frozen with huge times", INT_MAX, 0, 0, 1, 255, 0, bomb_silenced, 0},
        {"an unknown bomb state", 5, 3, 35, 0, 0, 1, 99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startround();
        cfg::mp_freezetime[1] = c.freeze;
        cfg::mp_roundtime[1] = c.roundmin;
        cfg::mp_c4timer[1] = c.c4;
        cfg::mp_timelimit[1] = c.limit;
        cfg::sv_gamemode[1] = uint8_t(c.mode);
        roundlive = c.live;
        // These follow startround(), which would otherwise put the state and the phase timer back.
        // The raw phase moves the timers' starts to the far ends of the clock's range in either
        // direction.
        bombstate = c.bomb;
        bombtimer.reset(c.phase);
        phasetimer.reset(c.phase);
        for (int i = 0; i < 3; ++i) frame(1000);
        EXPECT_GE(clockmin, 0);
        EXPECT_GE(clocksec, 0);
        EXPECT_LT(clocksec, 60);
        // Both checks run on whatever state the frames left, with the same extreme settings;
        // getting through them is the whole test, and their notes are dropped.
        checkwin(0);
        checkhostages();
        calls();
    }
}

} // namespace
} // namespace fw::testing
