// The dead and spectating HUD over a shipped map, compared with reference
// pictures (tests/support/screencompare.h): a dead player waiting for his
// respawn, and a spectator following a player with the minimap shown.
// After a deliberate change of what the HUD draws, FW_UPDATE_SCREENSHOTS=1
// rewrites the references; look at them before committing.
#include "support/scenesetup.h"
#include "support/screencompare.h"

#include "app/reset.h"
#include "app/scene.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "gui/gui.h"
#include "hud/radar.h"
#include "hud/deadhud.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapdraw.h"
#include "world/mapfile.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fw::testing {
namespace {

class SpectatorPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(FW_RUN_DIR), 0);
        ASSERT_TRUE(gfx::opengraphics(640, 480, false, "spectator")) << gfx::graphicserror();
        cfg::debuglog = 0;
        startscene(2, 2);
        ASSERT_EQ(loadlanguage("English"), 1);
        initgamemodes();
        cfg::mp_hud[1] = 127;
        sys::test_setclock(100000);
        clockms = 100000;
        sys::seedrnd(20261216);
    }
    void TearDown() override {
        freemap();
        resetprocess();
        ASSERT_EQ(::chdir(oldcwd), 0);
    }
    static void loadplayedmap(const char* name) {
        ASSERT_EQ(loadmap(name), 1) << maperror;
        buildminimap();
    }
    // The scene and the dead HUD over it, the mouse away from every button.
    static Pixmap draw() {
        mousex = mousey = 0;
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
        drawgame();
        drawdeadhud();
        return gfx::grabpixmap(0, 0, 640, 480);
    }
    char oldcwd[4096] = {};
};

TEST_F(SpectatorPictures, ADeadPlayerWaitsForHisRespawn) {
    ASSERT_NO_FATAL_FAILURE(loadplayedmap("dm_yard"));
    cfg::sv_gamemode[1] = 1; // Deathmatch
    cfg::sv_specmode[1] = 1;
    cfg::mp_respawndelay[1] = 10;
    Tpl& lp = addplayer(1, 1, 0);
    lp.name = "Player";
    lp.money = 1200;
    localplayer = &lp;
    localalive = 0;
    standat(lp, 14, 20);
    lp.respawn = Ttimer::set(-3500); // 7 seconds left
    Tpl& other = addplayer(2, 2, 100);
    other.name = "Bravo";
    standat(other, 16, 20);
    setcamera(lp.x, lp.y);
    specview = 1;
    specminimap = 0;
    EXPECT_TRUE(matchesreference(draw(), "hud_dead_countdown"));
}

TEST_F(SpectatorPictures, ASpectatorFollowsAPlayerWithTheMinimap) {
    ASSERT_NO_FATAL_FAILURE(loadplayedmap("de_foundry"));
    cfg::sv_gamemode[1] = 0;
    cfg::sv_specmode[1] = 1;
    Tpl& lp = addplayer(1, 0, 0);
    lp.name = "Watcher";
    localplayer = &lp;
    localalive = 0;
    Tpl& alpha = addplayer(2, 1, 100);
    alpha.name = "Alpha";
    standat(alpha, 20, 13);
    Tpl& bravo = addplayer(3, 2, 64);
    bravo.name = "Bravo";
    standat(bravo, 8, 8);
    specview = 2;
    specid = 2;
    specminimap = 1;
    caretblink = 1;
    setcamera(alpha.x, alpha.y);
    EXPECT_TRUE(matchesreference(draw(), "hud_watching_minimap"));
}

} // namespace
} // namespace fw::testing
