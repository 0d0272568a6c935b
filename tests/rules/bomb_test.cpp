// The planted bomb's defuse and explosion on the host and on a client, the
// abort of a running plant or defuse, and the effects the host shows and
// sends everybody: what each changes, the round end it raises or keeps, the
// bytes of messages 30 and 48, the two bomb hooks with real scripts, and
// hostile values at every entry a peer reaches.
#include "rules/bomb.h"

#include "combatfixture.h"

#include "base/text.h"
#include "core/settings.h"
#include "game/dynobj.h"
#include "rules/round.h"
#include "support/chatnotes.h"
#include "support/explosionwatch.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

constexpr int plantedbomb = 63;

class RoundsBomb : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        watchexplosions();
        cfg::mp_mapgoalscore = 0;
    }

    // The bomb lying planted on tile (tx, ty), counting down since now.
    static Titem& planted(int tx, int ty, int planter = 1) {
        Titem* bomb = Titem::add(-1, plantedbomb, tx, ty);
        EXPECT_NE(bomb, nullptr);
        bombstate = bomb_planted;
        bombtimer.reset(0);
        bombplanter = planter;
        return *bomb;
    }
    // A Counter-Terrorist defusing on tile (5, 5), joined.
    static Tpl& defuser(int id = 2) {
        Tpl& p = joined(id, 2, 176, 176);
        p.proc = 2;
        return p;
    }
    static std::string blast(int x, int y, float radius) {
        return "explosion " + itos(x) + " " + itos(y) + " " + ftos(radius) + " " + ftos(500) + " 0 -1 0 1";
    }
};

// ---- The defuse ---------------------------------------------------------------

// A completed defuse removes the bomb and frees the defuser on every path;
// only a defuse that ends the round raises code 21 and scores.
TEST_F(RoundsBomb, ADefuseRemovesTheBombAndEndsTheRoundOnlyOnce) {
    struct row {
        const char* what;
        int pending;
        int goalscore;
        lines calls;
        int score;
        int mode;
    };
    const std::string sent = joinednote(std::string("\x1E\x02\x05", 3), 1);
    for (const row& r : {row{"the round runs", 0, 0, {centrenote(langline(585)), serverlinenote(20, "21"), sent}, 0, 21},
                         row{"a round end is pending", 1, 0, {sent}, 0, 1},
                         row{"map goals score", 0, 1, {centrenote(langline(585)), serverlinenote(20, "21")}, 3, 21},
                         row{"no score after the round", 2, 1, {sent}, 0, 2}}) {
        SCOPED_TRACE(r.what);
        fresh();
        watchexplosions();
        cfg::mp_mapgoalscore = uint8_t(r.goalscore);
        planted(5, 5);
        Tpl& p = defuser();
        roundendmode = r.pending;
        bombevent(&p, 5, 1);
        const lines got = calls();
        // The score's own message lies between; the round's first and the
        // bomb's message last.
        const lines notes = hudpart(got, false);
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes.front(), hudpart(r.calls, false).front());
        EXPECT_EQ(notes.back(), sent);
        EXPECT_EQ(hudpart(got, true), hudpart(r.calls, true));
        if (r.goalscore == 0) {
            EXPECT_EQ(got, shownlast(r.calls));
        }
        EXPECT_EQ(p.score, r.score);
        EXPECT_EQ(roundendmode, r.mode);
        EXPECT_EQ(bombstate, bomb_none);
        EXPECT_EQ(p.proc, 0);
        EXPECT_EQ(Titem::gettype(plantedbomb), nullptr);
        EXPECT_NE(received(p).find(std::string("\x1E\x02\x05", 3)), std::string::npos);
    }
}

// A script that refuses every defuse keeps the defuser at it and the bomb
// counting down, until the bomb goes off.
TEST_F(RoundsBomb, ACancelledDefuseKeepsTheProcessRunning) {
    planted(5, 5);
    Tpl& p = defuser();
    startscripts();
    watchhook("bombdefuse", "return 1");
    calls();
    bombevent(&p, 5, 1);
    EXPECT_EQ(calls(), lines{"hook bombdefuse 2"});
    EXPECT_EQ(p.proc, 2);
    EXPECT_EQ(bombstate, bomb_planted);
    EXPECT_NE(Titem::gettype(plantedbomb), nullptr);
    EXPECT_EQ(roundendmode, 0);

    bombevent(nullptr, 6, 1);
    EXPECT_EQ(bombstate, bomb_exploded);
    EXPECT_EQ(roundendmode, 20);
}

// A script that frees the defuser in the hook leaves the bomb alone.
TEST_F(RoundsBomb, ADefuserFreedByTheHookDefusesNothing) {
    planted(5, 5);
    Tpl& p = defuser();
    startscripts();
    watchhook("bombdefuse", "act('leave')", "leave", [] { playerlist.free(Tpl::get(2)); });
    bombevent(&p, 5, 1);
    EXPECT_EQ(bombstate, bomb_planted);
    EXPECT_NE(Titem::gettype(plantedbomb), nullptr);
    EXPECT_EQ(roundendmode, 0);
}

// ---- The explosion ------------------------------------------------------------

// The blast lies at the bomb's tile centre with the radius of the bomb spot
// in reach (400 without one, or when the spot gives 0); a spot found sets
// off its targets.
TEST_F(RoundsBomb, TheExplosionTakesItsRadiusFromTheBombSpot) {
    struct row {
        const char* what;
        int spotx;
        int radius;
        float blast;
        bool triggered;
    };
    for (const row& r :
         {row{"no spot at all", -1, 0, 400, false}, row{"a spot of radius 250", 7, 250, 250, true},
          row{"a spot without a radius", 5, 0, 400, true},
          row{"a spot out of its own zone", 19, 250, 400, false}}) {
        SCOPED_TRACE(r.what);
        fresh();
        watchexplosions();
        Te* target = nullptr;
        if (r.spotx >= 0) {
            Te& spot = entityat(ent_info_bombspot, r.spotx, 5, {r.radius});
            spot.trigger = "door";
            target = &entityat(ent_info_botnode, 1, 1);
            target->name = "door";
        }
        const Titem& bomb = planted(5, 5);
        const int id = bomb.id;
        Tpl& p = joined(2, 2, 600, 600);
        bombevent(nullptr, 6, 1);
        // The spot's targets tell the players of their own changes between.
        lines got;
        for (std::string& l : calls())
            if (l.rfind("sendtojoined 1F ", 0) != 0) got.push_back(std::move(l));
        EXPECT_EQ(got, shownlast({centrenote(langline(584)), serverlinenote(20, "20"),
                                  blast(176, 176, r.blast), joinednote(std::string("\x1E\x00\x06", 3), 1)}));
        if (target != nullptr) {
            EXPECT_EQ(target->state, r.triggered ? 1 : 0);
        }
        EXPECT_EQ(bombstate, bomb_exploded);
        EXPECT_EQ(roundendmode, 20);
        EXPECT_EQ(roundenddelay, 5000);
        EXPECT_EQ(Titem::get(id), nullptr);
        EXPECT_FLOAT_EQ(screenshake, 50);
        EXPECT_GT(particlecount(), 60);
        const std::string got30 = received(p);
        EXPECT_EQ(got30.substr(got30.size() >= 3 ? got30.size() - 3 : 0), std::string("\x1E\x00\x06", 3));
    }
}

// The hook gets the planter and the bomb's tile; a veto silences the bomb:
// it lies there, no longer counts down and ends nothing.
TEST_F(RoundsBomb, ACancelledExplosionSilencesTheBomb) {
    const int id = planted(4, 6, 3).id;
    startscripts();
    watchhook("bombexplode", "return 1");
    calls();
    bombevent(nullptr, 6, 1);
    EXPECT_EQ(calls(), lines{"hook bombexplode 3 4 6"});
    EXPECT_EQ(bombstate, bomb_silenced);
    EXPECT_FALSE(bombplanted());
    EXPECT_NE(Titem::get(id), nullptr);
    EXPECT_EQ(roundendmode, 0);
    EXPECT_FLOAT_EQ(screenshake, 0);
}

// An explosion while a round end is pending still goes off, and counts as
// having happened, but raises no second code.
TEST_F(RoundsBomb, AnExplosionAfterTheRoundIsDecidedRaisesNoCode) {
    planted(5, 5);
    roundendmode = 2;
    bombevent(nullptr, 6, 1);
    EXPECT_EQ(calls(), (lines{blast(176, 176, 400), joinednote(std::string("\x1E\x00\x06", 3), 1)}));
    EXPECT_EQ(roundendmode, 2);
    EXPECT_EQ(bombstate, bomb_exploded);
    EXPECT_EQ(Titem::gettype(plantedbomb), nullptr);
}

// ---- Events without a bomb counting down ----------------------------------------

// A defuse or explosion that finds no live countdown (defused, gone off,
// silenced, cleared by a round start) changes nothing on either side: no
// code, no blast, no message, and a bomb still lying stays.
TEST_F(RoundsBomb, EventsForNoLiveBombChangeNothing) {
    for (const int host : {1, 0})
        for (const int state : {int(bomb_none), int(bomb_exploded), int(bomb_silenced)})
            for (const int kind : {5, 6}) {
                SCOPED_TRACE("host " + itos(host) + " state " + itos(state) + " kind " + itos(kind));
                fresh();
                watchexplosions();
                startscripts();
                watchhook("bombdefuse");
                watchhook("bombexplode");
                hosting = host;
                const int id = planted(5, 5).id;
                bombstate = state;
                Tpl& p = defuser();
                calls();
                bombevent(kind == 5 ? &p : nullptr, kind, 1);
                EXPECT_EQ(calls(), lines{});
                EXPECT_EQ(bombstate, state);
                EXPECT_EQ(p.proc, 2);
                EXPECT_NE(Titem::get(id), nullptr);
                EXPECT_EQ(roundendmode, 0);
                EXPECT_FLOAT_EQ(screenshake, 0);
            }
}

// ---- Message 30 ------------------------------------------------------------------

// The host tells every joined player (player, kind); a client tells the
// server only of its own aborted defuse (kind); a client replaying the
// server's message sends nothing.
TEST_F(RoundsBomb, Message30IsWrittenByteForByteBothWays) {
    struct row {
        int host;
        int kind;
        int send;
        std::string note;
    };
    for (const row& r :
         {row{1, 4, 1, joinednote(std::string("\x1E\x02\x04", 3), 1)},
          row{1, 5, 1, joinednote(std::string("\x1E\x02\x05", 3), 1)},
          row{1, 6, 1, joinednote(std::string("\x1E\x00\x06", 3), 1)}, row{0, 4, 1, "sendtoserver 1E 04 1"},
          row{0, 4, 0, ""}, row{0, 5, 1, ""}, row{0, 6, 1, ""}}) {
        SCOPED_TRACE("host " + itos(r.host) + " kind " + itos(r.kind) + " send " + itos(r.send));
        fresh();
        hosting = r.host;
        planted(5, 5);
        Tpl& p = defuser();
        bombevent(r.kind == 6 ? nullptr : &p, r.kind, r.send);
        // Of what was sent, message 30 (the score and the blast's kills
        // have their own).
        lines sent;
        for (const std::string& l : calls("send"))
            if (l.rfind("sendtojoined 1E ", 0) == 0 || l.rfind("sendtoserver 1E ", 0) == 0) sent.push_back(l);
        EXPECT_EQ(sent, r.note.empty() ? lines{} : lines{r.note});
    }
}

// A client replaying the server's defuse and explosion reaches the host's
// state: the bomb gone, the defuser idle, the blast shown; no hook, no code.
TEST_F(RoundsBomb, AClientAppliesTheServersEvents) {
    startscripts();
    watchhook("bombdefuse");
    watchhook("bombexplode");
    hosting = 0;
    planted(5, 5);
    Tpl& p = defuser();
    calls();
    bombevent(&p, 5, 0);
    EXPECT_EQ(calls(), lines{});
    EXPECT_EQ(bombstate, bomb_none);
    EXPECT_EQ(p.proc, 0);
    EXPECT_EQ(Titem::gettype(plantedbomb), nullptr);

    planted(6, 5);
    bombevent(nullptr, 6, 0);
    EXPECT_EQ(calls(), lines{blast(208, 176, 400)});
    EXPECT_EQ(bombstate, bomb_exploded);
    EXPECT_EQ(Titem::gettype(plantedbomb), nullptr);
    EXPECT_FLOAT_EQ(screenshake, 50);
    EXPECT_EQ(roundendmode, 0);
}

// ---- Aborting a process -----------------------------------------------------------

// The local player's plant is aborted through the plant and the defuse
// through the bomb event, each telling the others; anybody else's process
// just stops here.
TEST_F(RoundsBomb, StopprocAbortsTheLocalPlantOrDefuse) {
    struct row {
        const char* what;
        int host;
        bool local;
        int proc;
        lines sent;
    };
    for (const row& r :
         {row{"a client planting", 0, true, 1, {"sendtoserver 1E 02 1"}},
          row{"the host planting", 1, true, 1, {joinednote(std::string("\x1E\x01\x02", 3), 1)}},
          row{"a client defusing", 0, true, 2, {"sendtoserver 1E 04 1"}},
          row{"the host defusing with a kit", 1, true, 3, {joinednote(std::string("\x1E\x01\x04", 3), 1)}},
          row{"somebody else defusing", 1, false, 2, {}}, row{"nothing running", 1, true, 0, {}}}) {
        SCOPED_TRACE(r.what);
        fresh();
        hosting = r.host;
        planted(5, 5);
        Tpl& p = player(1, r.proc == 1 ? 1 : 2);
        p.proc = r.proc;
        joined(3, 2);
        if (r.local) localplayer = &p;
        stopproc(p);
        EXPECT_EQ(calls("send"), r.sent);
        EXPECT_EQ(p.proc, 0);
        EXPECT_EQ(bombstate, bomb_planted);
    }
}

// ---- Effects ---------------------------------------------------------------------

// What each effect does to the local screen, with the bounds that hold
// however large the values.
TEST_F(RoundsBomb, EffectsChangeTheLocalScreenWithinBounds) {
    struct row {
        const char* what;
        int kind, a, b, c, d;
        float flashbefore, shakebefore;
        float flash, shake;
    };
    // The local player stands at (100, 100); a wall stands on tile (5, 3).
    for (const row& r : {
             row{"a flash on screen", 4, 300, 100, 80, 0, 0, 0, 0.8f, 0},
             row{"a flash behind a wall", 4, 100, 300, 100, 0, 0, 0, 0, 0},
             row{"a flash off screen but in view", 4, 500, 100, 100, 0, 0, 0, 0.3f, 0},
             row{"a flash out of view", 4, 800, 100, 100, 0, 0, 0, 0, 0},
             row{"flashes add up to 1.3 at most", 4, 300, 100, 100, 0, 1.2f, 0, 1.3f, 0},
             row{"a flash of everybody", 5, 0, 0, 50, 0, 0.5f, 0, 1.0f, 0},
             row{"a flash of the local player, capped", 5, 1, 0, 1000, 0, 0, 0, 1.3f, 0},
             row{"a flash of somebody else", 5, 2, 0, 100, 0, 0, 0, 0, 0},
             row{"a negative flash darkens nothing", 5, 0, 0, -100, 0, 1.0f, 0, 1.0f, 0},
             row{"a shake of 2000 shakes with 1000", 2, 0, 0, 1, 2000, 0, 0, 0, 1000},
             row{"a shake of everybody", 2, 0, 0, 0, 30, 0, 10, 0, 30},
             row{"a weaker shake adds nothing", 2, 0, 0, 1, 30, 0, 40, 0, 40},
             row{"strength 0 stops the shake", 2, 0, 0, 1, 0, 0, 40, 0, 0},
             row{"a shake of somebody else", 2, 0, 0, 2, 500, 0, 0, 0, 0},
             row{"a negative shake", 2, 0, 0, 1, INT_MIN, 0, 5, 0, 5},
         }) {
        SCOPED_TRACE(r.what);
        fresh();
        maptile.set(3, 5, mode_wall);
        resetfreeline();
        localplayer = &player(1, 1, 100, 100);
        flashalpha = r.flashbefore;
        screenshake = r.shakebefore;
        fx(r.kind, r.a, r.b, r.c, r.d, 0, 0, 0, "");
        EXPECT_NEAR(flashalpha, r.flash, 1e-5);
        EXPECT_FLOAT_EQ(screenshake, r.shake);
    }
}

// The host sends each effect as message 48: reliably to every joined
// player, a shake unreliably and to its player alone (to all when it names
// none); colours from kind 100, a text from kind 200.
TEST_F(RoundsBomb, Message48IsWrittenByteForByte) {
    struct row {
        int kind, a, b, c, d, red, green, blue;
        std::string text;
        std::string note;
    };
    const std::string ints = "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00";
    for (const row& r : {
             row{1, 1, 2, 3, 4, 0, 0, 0, "", "sendtojoined 30 01 " + ints + " 1"},
             row{2, 1, 2, 3, 4, 0, 0, 0, "", "sendtoplayer 3 30 02 " + ints + " 0"},
             row{2, 1, 2, 0, 4, 0, 0, 0, "",
                 "sendtojoined 30 02 01 00 00 00 02 00 00 00 00 00 00 00 04 00 00 00 0"},
             row{4, -1, 2, 3, 4, 0, 0, 0, "",
                 "sendtojoined 30 04 FF FF FF FF 02 00 00 00 03 00 00 00 04 00 00 00 1"},
             row{100, 1, 2, 3, 4, 255, 128, 7, "", "sendtojoined 30 64 " + ints + " FF 80 07 1"},
             row{200, 1, 2, 3, 4, 9, 8, 7, "hi", "sendtojoined 30 C8 " + ints + " 09 08 07 02 68 69 1"},
         }) {
        SCOPED_TRACE(r.note);
        fresh();
        joined(3, 1);
        fx(r.kind, r.a, r.b, r.c, r.d, r.red, r.green, r.blue, r.text);
        EXPECT_EQ(calls("send"), lines{r.note});
    }
}

// The joined player's own packet holds the shake meant for him, and a
// client sends no effect anywhere.
TEST_F(RoundsBomb, AShakeReachesItsPlayerUnreliably) {
    Tpl& p = joined(3, 1);
    test_watchsendtoplayer({});
    fx(2, 0, 0, 3, 100, 0, 0, 0, "");
    ASSERT_NE(p.con->lp, nullptr);
    EXPECT_EQ(p.con->lp->id % 2, 1); // unreliable
    EXPECT_EQ(received(p), std::string("\x30\x02\0\0\0\0\0\0\0\0\x03\0\0\0\x64\0\0\0", 18));

    fresh();
    hosting = 0;
    fx(1, 10, 10, 64, 0, 0, 0, 0, "");
    EXPECT_EQ(calls("send"), lines{});
}

// A teleport glows at both of its portals in the entrance's team colour.
TEST_F(RoundsBomb, ATeleportGlowsAtBothEnds) {
    objectat(4, 1, 2, 2, 1);
    objectat(6, 1, 9, 9, 2);
    const int before = particlecount();
    fx(3, 1, 4, 6, 0, 0, 0, 0, "");
    EXPECT_GT(particlecount(), before);
    bool entrance = false, exit = false;
    for (const Tplist& list : plists)
        for (Tp* q = list.first(); q != nullptr; q = q->next()) {
            if (q->typ != 29) continue;
            EXPECT_EQ(q->col[0], 255); // team 1's red at both ends
            if (std::fabs(q->x - 80) < 10 && std::fabs(q->y - 80) < 10) entrance = true;
            if (std::fabs(q->x - 304) < 10 && std::fabs(q->y - 304) < 10) exit = true;
        }
    EXPECT_TRUE(entrance);
    EXPECT_TRUE(exit);
}

// Fire and smoke stay within their count and radius, coloured as asked.
TEST_F(RoundsBomb, FireAndSmokeStayWithinTheirCountAndRadius) {
    struct row {
        int kind, count, radius, particle;
        int made;
    };
    for (const row& r : {row{6, 20, 50, 14, 20}, row{7, 500, 50, 3, 100}, row{100, 5, 0, 14, 5},
                         row{101, INT_MAX, INT_MAX, 3, 100}, row{6, -5, -5, 14, 0}}) {
        SCOPED_TRACE(r.kind);
        fresh();
        fx(r.kind, 320, 320, r.count, r.radius, 10, 300, -4, "");
        int made = 0;
        for (const Tplist& list : plists)
            for (Tp* q = list.first(); q != nullptr; q = q->next()) {
                ++made;
                EXPECT_EQ(q->typ, r.particle);
                EXPECT_LE(std::hypot(q->x - 320, q->y - 320), std::min(std::max(r.radius, 0), 2000) + 1);
                if (r.kind >= 100) {
                    EXPECT_EQ(q->col[0], 10);
                    EXPECT_EQ(q->col[1], 255);
                    EXPECT_EQ(q->col[2], 0);
                }
            }
        EXPECT_EQ(made, r.made);
    }
}

// ---- Hostile values ----------------------------------------------------------------

// Kinds no bomb event has, events without their player and effects with
// values from a hostile server: nothing crashes, nothing changes beyond the
// bounds.
TEST_F(RoundsBomb, HostileValuesChangeNothing) {
    for (const int host : {1, 0}) {
        fresh();
        hosting = host;
        const int id = planted(5, 5).id;
        Tpl& p = defuser();
        for (const int kind : {INT_MIN, -1, 0, 1, 2, 3, 7, 33, 100, 255, 256, INT_MAX}) {
            SCOPED_TRACE(kind);
            bombevent(&p, kind, 1);
            bombevent(nullptr, kind, 0);
        }
        bombevent(nullptr, 4, 1);
        bombevent(nullptr, 5, 1);
        EXPECT_EQ(calls(), lines{});
        EXPECT_EQ(p.proc, 2);
        EXPECT_EQ(bombstate, bomb_planted);
        EXPECT_NE(Titem::get(id), nullptr);
    }

    fresh();
    hosting = 0;
    localplayer = &player(1, 1, 100, 100);
    const int big[] = {INT_MIN, -1, 0, 33, 255, INT_MAX};
    for (const int kind : {0, 1, 2, 3, 4, 5, 6, 7, 100, 101, 200, 255, -1, INT_MAX})
        for (const int v : big) {
            SCOPED_TRACE(itos(kind) + " " + itos(v));
            fx(kind, v, v, v, v, v, v, v, std::string(300, 'x'));
            fx(kind, 100, 100, v, v, v, v, v, "");
            EXPECT_GE(flashalpha, 0);
            EXPECT_LE(flashalpha, 1.3f);
            EXPECT_GE(screenshake, 0);
            EXPECT_LE(screenshake, 1000);
        }
    EXPECT_EQ(calls("send"), lines{});
}

} // namespace
} // namespace fw::testing
