// The dead and spectating player's HUD: choosing the followed player in
// every spectator mode, the automatic camera, the click that follows a
// player, click-to-respawn and its countdown, the HUD's buttons and the
// specplayer command.
#include "hud/deadhud.h"

#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/command.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "gui/window.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/radar.h"
#include "net/sendto.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "support/objectfixture.h"
#include "world/entities.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

class Spectating : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        gamestate = gs_game;
        test_watchsendtoserver([this](const std::string& m, int reliable) {
            sent.push_back(hexbytes(m) + (reliable == 1 ? " reliable" : ""));
        });
    }
    void TearDown() override { resetprocess(); }

    static Tpl& player(int id, int team, int health, float x = 0, float y = 0) {
        Tpl& p = playerat(id, team, x, y);
        p.health = health;
        p.name = std::string("P").append(std::to_string(id));
        return p;
    }
    // The local player, dead or a spectator.
    static Tpl& local(int id, int team) {
        Tpl& p = player(id, team, 0);
        localplayer = &p;
        localalive = 0;
        return p;
    }
    // One left or right press at (x, y) in this frame.
    static void hit(int x, int y, int button = 1) {
        mousex = x;
        mousey = y;
        mousehit[1] = mousehit[2] = 0;
        mousehit[button] = 1;
    }
    std::vector<std::string> sent;
};

TEST_F(Spectating, TheNextPlayerFollowsTheSpectatorModeAndTheSide) {
    struct Case {
        const char* what;
        int mode;      // sv_specmode
        int localteam; // -1 no local player (id 7 otherwise, dead)
        int before, dir, after;
    };
    // Players 1 and 4 live in team 1, 2 in team 2, 5 is the VIP (team 3); 3
    // is dead in team 1 and 6 a spectator.
    const Case cases[] = {
        {"mode 0 changes nothing", 0, -1, 1, 1, 1},
        {"mode 1 starts at the first", 1, -1, 0, 1, 1},
        {"mode 1 steps on", 1, 1, 1, 1, 2},
        {"mode 1 wraps forward", 1, 1, 5, 1, 1},
        {"mode 1 wraps back", 1, 1, 1, -1, 5},
        {"mode 1 backward from nobody takes the last", 1, 1, 0, -1, 5},
        {"mode 1 keeps a living one", 1, 2, 2, 0, 2},
        {"mode 1 leaves the dead", 1, 1, 3, 0, 1},
        {"mode 1 leaves a spectator", 1, 1, 6, 0, 1},
        {"mode 1 leaves a freed id", 1, 1, 9, 0, 1},
        {"mode 2 leaves an enemy", 2, 1, 2, 0, 1},
        {"mode 2 keeps a teammate", 2, 1, 4, 0, 4},
        {"mode 2 steps within team 1", 2, 1, 1, 1, 4},
        {"mode 2 wraps within team 1", 2, 1, 4, 1, 1},
        {"mode 2 back within team 1", 2, 1, 1, -1, 4},
        {"mode 2: the VIP is on team 2's side", 2, 2, 2, 1, 5},
        {"mode 2 keeps the dead, the HUD moves on", 2, 1, 3, 0, 3},
        {"mode 2 from team 0 sees everyone", 2, 0, 4, 1, 5},
        {"mode 2 without a local player sees everyone", 2, -1, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        localplayer = nullptr;
        playerlist.freeall();
        player(1, 1, 100);
        player(2, 2, 100);
        player(3, 1, 0);
        player(4, 1, 100);
        player(5, 3, 100);
        player(6, 0, 100);
        if (c.localteam >= 0) local(7, c.localteam);
        cfg::sv_specmode[1] = uint8_t(c.mode);
        specid = c.before;
        specnext(c.dir);
        EXPECT_EQ(specid, c.after);
    }
}

TEST_F(Spectating, OneCandidateStaysAndNoneLeavesNobody) {
    cfg::sv_specmode[1] = 2;
    local(7, 2);
    player(1, 1, 100);
    player(2, 2, 100);
    for (int dir : {1, -1, 0}) {
        specid = 2;
        specnext(dir);
        EXPECT_EQ(specid, 2) << dir;
    }
    Tpl::get(2)->health = 0;
    specnext(1);
    EXPECT_EQ(specid, 0);
}

// The player under the mouse, clicked by a dead spectator, is followed where
// the mode allows it.
TEST_F(Spectating, AClickFollowsThePlayerWhereTheModeAllows) {
    struct Case {
        const char* what;
        int mode, localteam, clicked;
        bool press, alive;
        int wantid;
    };
    const Case cases[] = {
        {"mode 1 any player", 1, 1, 2, true, false, 2},
        {"mode 0 nobody", 0, 0, 2, true, false, 0},
        {"mode 2 own side", 2, 2, 3, true, false, 3}, // the VIP
        {"mode 2 not the enemy", 2, 1, 2, true, false, 0},
        {"mode 2 from team 0", 2, 0, 1, true, false, 1},
        {"mode 2 an id without a player", 2, 0, 9, true, false, 0},
        {"no press", 1, 1, 2, false, false, 0},
        {"the living do not follow", 1, 1, 2, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        localplayer = nullptr;
        playerlist.freeall();
        player(1, 1, 100);
        player(2, 2, 100);
        player(3, 3, 100);
        local(7, c.localteam);
        localalive = c.alive ? 1 : 0;
        cfg::sv_specmode[1] = uint8_t(c.mode);
        specview = 1;
        specid = 0;
        mousehit[1] = c.press ? 1 : 0;
        specclick(c.clicked);
        EXPECT_EQ(specid, c.wantid);
        EXPECT_EQ(specview, c.wantid != 0 ? 2 : 1);
    }
}

// The camera of a player who has not chosen a team alternates between the
// two sides' spawns, moving every five seconds.
TEST_F(Spectating, TheAutomaticCameraAlternatesBetweenTheSpawns) {
    floormap(40, 40, 1);
    Te& t = Te::add();
    t.typ = ent_info_t;
    t.x = 5;
    t.y = 6;
    Te& ct = Te::add();
    ct.typ = ent_info_ct;
    ct.x = 30;
    ct.y = 20;
    speccamside = 1;
    speccamtimer = 0;
    std::vector<int> xs;
    for (int second = 0; second < 11; ++second) {
        secondtick = 1;
        speccamera();
        xs.push_back(viewx);
    }
    const int tx = 5 * 32 + 16 - 320, ctx = 30 * 32 + 16 - 320;
    EXPECT_EQ(xs, (std::vector<int>{tx, tx, tx, tx, tx, ctx, ctx, ctx, ctx, ctx, tx}));
    EXPECT_EQ(viewy, 6 * 32 + 16 - 240);
    // Between seconds it stays.
    secondtick = 0;
    for (int i = 0; i < 100; ++i) speccamera();
    EXPECT_EQ(viewx, tx);

    restartspeccamera();
    EXPECT_EQ(speccamtimer, 0);
    EXPECT_TRUE(speccamside == 1 || speccamside == 2);
}

TEST_F(Spectating, TheCountdownRunsFromTheDelayToZero) {
    cfg::mp_respawndelay[1] = 10;
    clockms = 50000;
    Tpl& p = local(1, 1);
    p.respawn = Ttimer::set(0);
    std::vector<int> shown;
    for (int ms = 0; ms <= 11000; ms += 1000) {
        clockms = 50000 + ms;
        shown.push_back(respawnwait(p));
    }
    EXPECT_EQ(shown, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}));
    // A timer set ahead never shows more than the delay; no delay, no wait.
    p.respawn->reset(30000);
    EXPECT_EQ(respawnwait(p), 10);
    cfg::mp_respawndelay[1] = 0;
    EXPECT_EQ(respawnwait(p), 0);
    cfg::mp_respawndelay[1] = 2147483647;
    p.respawn->reset(0);
    EXPECT_EQ(respawnwait(p), 2147483647);
}

// A client's click into the view asks the server for a respawn (message 39);
// clicks on the minimap, near a living player or by the living do not.
TEST_F(Spectating, AClickIntoTheViewAsksForARespawn) {
    struct Case {
        const char* what;
        int x, y;
        int team, health, minimap;
        bool sends;
    };
    const Case cases[] = {
        {"into the view", 300, 200, 1, 0, 1, true},
        {"on the minimap", 600, 100, 1, 0, 1, false},
        {"the minimap's left edge", 535, 140, 1, 0, 1, false},
        {"left of the minimap", 534, 100, 1, 0, 1, true},
        {"below the minimap", 600, 141, 1, 0, 1, true},
        {"the minimap hidden", 600, 100, 1, 0, 0, true},
        {"near a living player", 415, 315, 1, 0, 1, false},
        {"just past him", 421, 300, 1, 0, 1, true},
        {"a spectator", 300, 200, 0, 0, 1, false},
        {"alive", 300, 200, 1, 100, 1, false},
    };
    floormap(20, 20, 1);
    hosting = 0;
    viewx = 100;
    viewy = 100;
    player(2, 2, 100, 500, 400); // on the screen at (400, 300)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (localplayer != nullptr) Tpl::free(localplayer->id);
        Tpl& lp = local(1, c.team);
        lp.health = c.health;
        specminimap = c.minimap;
        sent.clear();
        hit(c.x, c.y);
        clickrespawn();
        EXPECT_EQ(sent, c.sends ? std::vector<std::string>{"27 reliable"} : std::vector<std::string>{});
    }
}

// The dead HUD respawns only once the countdown is over and only for a click
// between the two bars.
TEST_F(Spectating, TheDeadHudRespawnsOnAClickBetweenTheBars) {
    struct Case {
        const char* what;
        int y, waited;
        bool window;
        bool sends;
    };
    const Case cases[] = {
        {"in the view", 200, 10000, false, true},  {"on the top bar", 40, 10000, false, false},
        {"below the top bar", 41, 10000, false, true}, {"on the bottom bar", 440, 10000, false, false},
        {"still counting", 200, 9999, false, false}, {"a window open", 200, 10000, true, false},
    };
    floormap(20, 20, 1);
    hosting = 0;
    cfg::sv_gamemode[1] = 1; // Deathmatch respawns
    cfg::mp_respawndelay[1] = 10;
    specminimap = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playerlist.freeall();
        localplayer = nullptr;
        clockms = 100000;
        Tpl& lp = local(1, 1);
        lp.respawn = Ttimer::set(-c.waited);
        menuopen = c.window ? 1 : 0;
        sent.clear();
        hit(300, c.y);
        drawdeadhud();
        EXPECT_EQ(sent, c.sends ? std::vector<std::string>{"27 reliable"} : std::vector<std::string>{});
    }
}

TEST_F(Spectating, TheHostRespawnsItsOwnPlayerAtOnce) {
    floormap(20, 20, 1);
    cfg::sv_gamemode[1] = 1;
    Te& spawn = Te::add();
    spawn.typ = ent_info_t;
    spawn.x = 4;
    spawn.y = 4;
    Tpl& lp = local(1, 1);
    specminimap = 0;
    hit(300, 200);
    clickrespawn();
    EXPECT_GT(lp.health, 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Spectating, AHudButtonAnswersTheButtonThatClickedIt) {
    struct Case {
        const char* what;
        int x, y, button, enabled, windows, want;
    };
    const Case cases[] = {
        {"left", 120, 460, 1, 1, 0, 1},       {"right", 120, 460, 2, 1, 0, 2},
        {"left edge", 100, 447, 1, 1, 0, 1},  {"right edge", 150, 472, 1, 1, 0, 1},
        {"beside it", 151, 460, 1, 1, 0, 0},  {"disabled", 120, 460, 1, 0, 0, 0},
        {"a window open", 120, 460, 1, 1, 1, 0}, {"no press", 120, 460, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menuopen = c.windows;
        mousex = c.x;
        mousey = c.y;
        mousehit[1] = c.button == 1 ? 1 : 0;
        mousehit[2] = c.button == 2 ? 1 : 0;
        wheeldelta = 3;
        EXPECT_EQ(drawhudbutton(100, 447, 50, "Button", 0, c.enabled), c.want);
        // A click is taken: the frame's wheel is gone with it.
        EXPECT_EQ(wheeldelta, c.want != 0 ? 0 : 3);
    }
}

// The button row: the view button switches the free camera and following
// while mode 1 allows both; the player button steps through the players.
TEST_F(Spectating, TheButtonRowSwitchesViewsAndPlayers) {
    floormap(20, 20, 1);
    specminimap = 0;
    player(1, 1, 100);
    player(2, 2, 100);
    player(3, 1, 100);
    local(7, 0);
    cfg::sv_specmode[1] = 1;
    specview = 1;
    auto press = [](int x, int button) {
        hit(x, 460, button);
        menuopen = 0;
        drawdeadhud();
    };
    press(300, 1); // following nobody, the player button does nothing
    EXPECT_EQ(specid, 0);
    press(570, 1); // the view button: follow
    EXPECT_EQ(specview, 2);
    specnext(0); // as the game frame does: the first player
    EXPECT_EQ(specid, 1);
    press(300, 1);
    EXPECT_EQ(specid, 2);
    press(300, 2);
    EXPECT_EQ(specid, 1);
    press(300, 2); // back from the first wraps to the last
    EXPECT_EQ(specid, 3);
    press(570, 1); // free camera again
    EXPECT_EQ(specview, 1);
    press(70, 1); // the minimap button
    EXPECT_EQ(specminimap, 1);
    press(70, 1);
    EXPECT_EQ(specminimap, 0);
    cfg::sv_fow[1] = 0;
    press(110, 1); // the fog button needs the fog of war
    EXPECT_EQ(specfow, 0);
    cfg::sv_fow[1] = 1;
    press(110, 1);
    EXPECT_EQ(specfow, 1);
    press(20, 1); // the game menu button is Escape
    EXPECT_EQ(keyesc, 1);

    // Mode 0: no view, nobody followed, buttons that do nothing.
    cfg::sv_specmode[1] = 0;
    specid = 2;
    keyesc = 0;
    press(570, 1);
    EXPECT_EQ(specview, 0);
    EXPECT_EQ(specid, 0);
    press(300, 1);
    EXPECT_EQ(specid, 0);
    // Mode 2 forces following, and the view button does not switch.
    cfg::sv_specmode[1] = 2;
    press(570, 1);
    EXPECT_EQ(specview, 2);
}

// Following in mode 2: the followed player dying moves on in the same frame.
TEST_F(Spectating, TheDeadHudMovesOnWhenTheFollowedPlayerDies) {
    floormap(20, 20, 1);
    specminimap = 0;
    player(1, 1, 100);
    player(2, 1, 100);
    local(7, 1);
    cfg::sv_specmode[1] = 2;
    specview = 2;
    specid = 1;
    Tpl::get(1)->health = 0;
    mousex = mousey = 0;
    drawdeadhud();
    EXPECT_EQ(specid, 2);
    Tpl::get(2)->health = 0;
    drawdeadhud();
    EXPECT_EQ(specid, 0);
}

TEST_F(Spectating, SpecplayerFollowsOrClosesTheWindows) {
    floormap(20, 20, 1);
    player(1, 1, 100);
    player(2, 2, 100);
    local(7, 0);
    cfg::sv_specmode[1] = 1;
    specview = 1;
    parsecmd("specplayer");
    EXPECT_EQ(specview, 2);
    EXPECT_EQ(specid, 0);
    parsecmd("specplayer");
    EXPECT_EQ(specid, 1);
    parsecmd("specplayer");
    EXPECT_EQ(specid, 2);

    cfg::sv_specmode[1] = 0;
    specview = 0;
    parsecmd("specplayer");
    EXPECT_EQ(specview, 0);

    // A window open before the team is chosen: the team choice replaces the
    // briefing.
    teammenupending = 1;
    briefingwin.open(0, 0);
    menuopen = 1;
    hudmenu.menu = 2;
    parsecmd("specplayer");
    EXPECT_EQ(briefingwin.visible, 0);
    EXPECT_EQ(hudmenuwin.visible, 1);
    EXPECT_EQ(hudmenu.menu, 10);
    // Afterwards it closes every window.
    teammenupending = 0;
    menuopen = 1;
    parsecmd("specplayer");
    EXPECT_EQ(hudmenuwin.visible, 0);
}

} // namespace
} // namespace fw::testing
