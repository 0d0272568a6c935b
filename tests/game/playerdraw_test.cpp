// The players' per-frame pass under a set clock: the host's rules of a
// second (buffered shots, idle actions, zombie respawns), the position
// history, what the drawing corrects and what it leaves out. What the pass
// asks of the rules is read from the call log.
#include "app/reset.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/player.h"
#include "net/stats.h"
#include "net/udpcon.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "rules/messages.h"
#include "rules/round.h"
#include "support/calllog.h"
#include "support/chatnotes.h"
#include "support/hudqueues.h"
#include "world/fog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fw {
namespace {

// A connection that the pass only tests for being there.
std::shared_ptr<Tudp_con> frameconnection() {
    static uint16_t port = 40000;
    return Tudp_con::Create(0x7F000001, port++);
}

class PlayerFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        sys::test_setclock(100000);
        clockms = 100000;
        hosting = 1;
        gfx::test_countonly(true);
    }
    void TearDown() override { resetprocess(); }

    Tpl& player(int id, int team, int health) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = team;
        p->health = health;
        p->maxhealth = 100;
        p->x = 100;
        p->y = 100;
        return playerlist.add(p);
    }
    // One frame of the pass; `second` and `tenth` set the interval flags.
    void frame(int second, int tenth = 0) {
        secondtick = second;
        ms100tick = tenth;
        Tpl::draw();
        secondtick = ms100tick = 0;
    }
    // Draw calls since the last look, with the last batch handed over.
    static int64_t drawn() {
        gfx::flip();
        const int64_t n = gfx::drawcalls();
        gfx::resetdrawcalls();
        return n;
    }
    std::vector<std::string> calls(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& c : calllog::lines)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        calllog::lines.clear();
        testing::clearhudqueues();
        return out;
    }
    Titem gun{.id = 1, .typ = 30, .player = 1, .ammo = 90, .ammoin = 30};
};

// A buffered shot is a real attack: it takes a round from the clip.
TEST_F(PlayerFrame, BufferedShotsFireOneASecondWhileTheWeaponCanFire) {
    roundlive = 1;
    Tpl& p = player(1, 1, 100);
    p.net_mode = 1;
    p.weapon = &gun;
    p.firetimer = Ttimer::set(0);
    p.firebuffer = 2;
    frame(0);
    EXPECT_EQ(gun.ammoin, 30); // only in a frame with a second tick
    frame(1);
    EXPECT_EQ(gun.ammoin, 29);
    EXPECT_EQ(p.firebuffer, 1);
    frame(1);
    EXPECT_EQ(gun.ammoin, 28);
    EXPECT_EQ(p.firebuffer, 0);
    frame(1);
    EXPECT_EQ(gun.ammoin, 28);
}

TEST_F(PlayerFrame, ABufferedShotWaitsForItsTimerOrIsDropped) {
    struct Case {
        const char* what;
        int ammoin, reload, proc, timerms, netmode;
        bool held;
        int fired, left;
    };
    const Case cases[] = {
        {"timer still running", 30, 0, 0, 500, 1, true, 0, 3},
        {"empty clip", 0, 0, 0, 0, 1, true, 0, 0},
        {"reloading", 30, 1, 0, 0, 1, true, 0, 0},
        {"planting", 30, 0, 1, 0, 1, true, 0, 0},
        {"nothing held", 30, 0, 0, 0, 1, false, 0, 0},
        {"still joining", 30, 0, 0, 0, 0, true, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetprocess();
        clockms = 100000;
        hosting = 1;
        roundlive = 1;
        Tpl& p = player(1, 1, 100);
        gun.ammoin = c.ammoin;
        p.weapon = c.held ? &gun : nullptr;
        p.reload = c.reload;
        p.proc = c.proc;
        p.proctimer = Ttimer::set(0);
        p.net_mode = c.netmode;
        p.firetimer = Ttimer::set(c.timerms);
        p.firebuffer = 3;
        frame(1);
        EXPECT_EQ(c.ammoin - gun.ammoin, c.fired); // each shot fired took a round
        EXPECT_EQ(p.firebuffer, c.left);
    }
}

TEST_F(PlayerFrame, AnIdleJoinedPlayerGetsTheConfiguredAction) {
    struct Case {
        int action;
        std::vector<std::string> calls; // what the action asks of the rules after the notice
        int health;                     // what is left of the player's health
    };
    const Case cases[] = {
        // kicked: everybody is told, and the round ends without players
        {0, {"action " + langline(666, {"Idler"}) + " 255 220 0 8000", testing::announcementnote(3)}, 100},
        {1,
         {"kill Idler|" + langline(738) + "| 0", testing::centrenote(langline(578)),
          "action  255 220 0 8000"},
         0}, // dead among the spectators
        {2, {}, 90},
        {3,
         {"kill Idler|" + langline(738) + "| 0", testing::centrenote(langline(578))},
         0}, // the only side's death: a draw
        {4, {}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        resetprocess();
        initgamemodes();
        hosting = 1;
        cfg::mp_idlekick[1] = 1;
        cfg::mp_idletime = 10;
        cfg::mp_idleaction = c.action;
        Tpl& p = player(2, 1, 100);
        const auto keep = playerlist.share(&p); // a kick frees the record
        p.name = "Idler";
        p.con = frameconnection();
        p.net_mode = 1;
        p.net_idletimer = 9;
        frame(1);
        EXPECT_EQ(p.net_idletimer, 10);
        EXPECT_TRUE(testing::hudchats().empty()); // not yet beyond the idle time
        frame(1);
        EXPECT_EQ(p.net_idletimer, 0);
        // The server's line to everybody (no name), then what the action asks.
        const std::vector<std::string> chats = testing::hudchats();
        ASSERT_EQ(chats.size(), 1u);
        EXPECT_EQ(chats[0].rfind(langline(801 + c.action, {"Idler"}) + " ", 0), 0u) << chats[0];
        hudchatlist.freeall();
        EXPECT_EQ(testing::notesandqueues(), testing::shownlast(c.calls));
        EXPECT_EQ(p.health, c.health);
        EXPECT_EQ(Tpl::get(2) == nullptr, c.action == 0);
        // The slap and the kill reach the player as the damage and kill
        // messages, after the announcement; the only side's death then ends
        // the round as a draw.
        const std::string got = p.con && p.con->lp ? p.con->lp->d : "";
        const std::string told = chatmessage(0, 1, langline(801 + c.action, {"Idler"}));
        if (c.action == 2) {
            EXPECT_EQ(got, told + std::string("\x11\x02\x00\x5A\x00", 5));
        } else if (c.action == 3) {
            EXPECT_EQ(got, told + std::string("\x13\x02\x00\x00\x64\x00\x64\x00", 8) + chatmessage(0, 20, "3"));
        }
        calllog::lines.clear();
        testing::clearhudqueues();
    }
}

TEST_F(PlayerFrame, IdleTimeCountsButBringsNoActionForTheLocalPlayerBotsOrWithTheKickOff) {
    cfg::mp_idletime = 10;
    cfg::mp_idleaction = 4; // announced only: player 3 stays to show the kick off
    Tpl& local = player(1, 1, 100);
    localplayer = &local;
    local.net_mode = 1;
    local.con = frameconnection();
    Tpl& bot = player(2, 1, 100);
    bot.net_mode = 1;
    Tpl& off = player(3, 1, 100);
    off.con = frameconnection();
    off.net_mode = 1;
    for (Tpl* p : {&local, &bot, &off}) p->net_idletimer = 20;
    cfg::mp_idlekick[1] = 1;
    frame(1);
    EXPECT_EQ(local.net_idletimer, 0);
    EXPECT_EQ(bot.net_idletimer, 0);
    EXPECT_EQ(testing::hudchats().size(), 1u); // player 3 only
    testing::clearhudqueues();
    cfg::mp_idlekick[1] = 0;
    off.net_idletimer = 20;
    frame(1);
    EXPECT_EQ(off.net_idletimer, 21);
    EXPECT_TRUE(testing::hudchats().empty());
}

TEST_F(PlayerFrame, AKickFromTheIdleActionLeavesTheWalkSafe) {
    cfg::mp_idlekick[1] = 1;
    cfg::mp_idletime = 10;
    cfg::mp_idleaction = 3;
    Tpl& a = player(1, 1, 100);
    Tpl& b = player(2, 1, 100);
    for (Tpl* p : {&a, &b}) {
        p->con = frameconnection();
        p->net_mode = 1;
        p->net_idletimer = 20;
    }
    // The kill frees both players while the first is being handled.
    playerlist.free(&b);
    frame(1, 1);
    EXPECT_EQ(testing::hudkills(), std::vector<std::string>{"|" + langline(738) + "| 0"});
    EXPECT_EQ(a.health, 0);
}

TEST_F(PlayerFrame, ADeadCounterTerroristRespawnsAfterFiveSecondsInZombies) {
    struct Case {
        int delay;  // mp_respawndelay in force, seconds
        int waitms; // when the respawn comes
    };
    for (const Case& c : {Case{0, 5000}, Case{1, 5000}, Case{7, 7000}}) {
        SCOPED_TRACE(c.delay);
        resetprocess();
        hosting = 1;
        clockms = 100000;
        cfg::sv_gamemode[1] = 4;
        cfg::mp_respawndelay[1] = c.delay;
        Tpl& p = player(1, 2, 0);
        p.respawn = Ttimer::set(0);
        Tpl& t = player(2, 1, 0); // a dead zombie waits for the round
        t.respawn = Ttimer::set(0);
        clockms = 100000 + c.waitms - 1;
        frame(1);
        EXPECT_EQ(p.health, 0);
        clockms = 100000 + c.waitms;
        frame(1);
        EXPECT_EQ(p.health, 100);
        EXPECT_EQ(t.health, 0);
    }
}

TEST_F(PlayerFrame, AClientLeavesTheZombiesRespawnToTheHost) {
    hosting = 0;
    cfg::sv_gamemode[1] = 4;
    Tpl& p = player(1, 2, 0);
    p.respawn = Ttimer::set(0);
    const float x = p.x, y = p.y;
    for (int s = 1; s <= 20; ++s) {
        clockms = 100000 + s * 1000;
        frame(1);
    }
    EXPECT_EQ(p.health, 0);
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}

TEST_F(PlayerFrame, TheHostCountsEverySecondInATeamAsTimeOnTheServer) {
    struct Case {
        const char* what;
        int host, team, health;
        bool stats;
        int secs; // after three seconds and a frame without one
    };
    const Case cases[] = {
        {"alive in a team", 1, 1, 100, true, 3},
        {"dead in a team", 1, 2, 0, true, 3},
        {"the VIP", 1, 3, 100, true, 3},
        {"a spectator", 1, 0, 0, true, 0},
        {"on a client", 0, 1, 100, true, 0},
        {"without a record", 1, 1, 100, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetprocess();
        hosting = c.host;
        clockms = 100000;
        Tpl& p = player(1, c.team, c.health);
        if (c.stats) p.userstats = std::make_shared<Tstats_user>();
        for (int s = 0; s < 3; ++s) frame(1);
        frame(0);
        EXPECT_EQ(p.userstats ? p.userstats->secs : -1, c.secs);
    }
    // The count stops at its largest value.
    resetprocess();
    hosting = 1;
    Tpl& p = player(1, 1, 100);
    p.userstats = std::make_shared<Tstats_user>();
    p.userstats->secs = INT32_MAX;
    frame(1);
    EXPECT_EQ(p.userstats->secs, INT32_MAX);
}

TEST_F(PlayerFrame, TheHistoryKeepsOneEntryATenthUpToTheLagCompensation) {
    Tpl& p = player(1, 1, 100);
    cfg::mp_lagcompensation = 3;
    for (int i = 0; i < 5; ++i) {
        p.x = float(100 + i) + 0.7f;
        frame(0, 1);
    }
    frame(0, 0); // no tenth: nothing added
    ASSERT_EQ(p.nodes.size(), 3u);
    EXPECT_EQ(p.nodes.front().x, 104); // newest first, truncated
    EXPECT_EQ(p.nodes.back().x, 102);

    cfg::mp_lagcompensation = 0;
    frame(0, 1);
    EXPECT_TRUE(p.nodes.empty());
}

TEST_F(PlayerFrame, CountersRunForEveryPlayerAndRegenerationComesFromTheHost) {
    Tpl& medic = player(1, 2, 50);
    medic.armor = 204;
    Tpl& dead = player(2, 1, 0);
    for (Tpl* p : {&medic, &dead}) {
        p->recoil = 1.0f;
        p->lastmove = 2;
        p->spraytimer = 3;
        p->chatpersecond = 4;
        p->lastspawnmoney = 499;
        p->rsarmor = 2;
    }
    frame(1, 1);
    for (Tpl* p : {&medic, &dead}) {
        EXPECT_EQ(p->recoil, 0.5f);
        EXPECT_EQ(p->lastmove, 1);
        EXPECT_EQ(p->spraytimer, 2);
        EXPECT_EQ(p->chatpersecond, 0);
        EXPECT_EQ(p->lastspawnmoney, 500);
        EXPECT_EQ(p->rsarmor, 1);
    }
    EXPECT_EQ(medic.health, 60);
    EXPECT_EQ(dead.health, 0);
    hosting = 0;
    frame(1);
    EXPECT_EQ(medic.health, 60);
}

TEST_F(PlayerFrame, APendingNameIsAppliedOnceOnTheHost) {
    Tpl& p = player(1, 1, 100);
    p.namechangeto = "Newname";
    p.namechanges = 2;
    frame(1);
    EXPECT_EQ(p.name, "Newname");
    EXPECT_TRUE(p.namechangeto.empty());
    // The round's count starts afresh with the name it now takes.
    EXPECT_EQ(p.namechanges, 1);
    frame(1);
    EXPECT_EQ(p.namechanges, 1);
}

TEST_F(PlayerFrame, ALookOutOfRangeDrawsAsTheFirstAndStaysSo) {
    Tpl& p = player(1, 1, 100);
    p.look = 7;
    frame(0);
    EXPECT_EQ(p.look, 0);
    Tpl& spectator = player(2, 0, 0);
    spectator.look = 7; // not drawn: not corrected
    frame(0);
    EXPECT_EQ(spectator.look, 7);
}

TEST_F(PlayerFrame, FoggedDeadAndSpectatingPlayersAreNotDrawn) {
    ASSERT_TRUE(gfx::opengraphics(64, 64, false, "players")) << gfx::graphicserror();
    Tpl& p = player(1, 1, 100);
    cfg::debuglag = 1; // outlines the history: drawn without any media
    p.nodes.push_front({100, 100});
    drawn();
    frame(0);
    EXPECT_GT(drawn(), 0);

    cfg::sv_fow[1] = 1;
    fowactive = 1; // every cell hidden
    frame(0);
    EXPECT_EQ(p.fog, 1);
    EXPECT_EQ(drawn(), 0);

    fowactive = 0;
    for (const auto& [team, health] : {std::pair{1, 0}, std::pair{0, 100}, std::pair{4, 100}}) {
        p.team = team;
        p.health = health;
        frame(0);
        EXPECT_EQ(drawn(), 0) << "team " << team << " health " << health;
    }
}

TEST_F(PlayerFrame, AFlashlightOfRadiusZeroDrawsNothing) {
    ASSERT_TRUE(gfx::opengraphics(64, 64, false, "players")) << gfx::graphicserror();
    Tpl& p = player(1, 1, 100);
    drawn();
    EXPECT_EQ(p.drawflashlight(0), 0);
    EXPECT_EQ(p.drawflashlight(-3), 0);
    EXPECT_EQ(drawn(), 0);
    p.drawflashlight(2);
    EXPECT_GT(drawn(), 0);
}

} // namespace
} // namespace fw
