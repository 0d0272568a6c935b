// The dead player's HUD in a local game hosted on a shipped map, driven by
// real mouse input through the platform's event queue and the program's own
// frames: the minimap moves the free camera, the right button magnifies, a
// click on a bar does nothing and a click into the view respawns.
#include "support/gamedriver.h"

#include "base/state.h"
#include "base/timer.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "gui/window.h"
#include "hud/radar.h"
#include "hud/deadhud.h"
#include "rules/round.h"
#include "rules/team.h"
#include "world/map.h"

#include <SDL.h>

namespace fw::testing {
namespace {

using SpectatingGame = GameDriver;

TEST_F(SpectatingGame, TheDeadPlayerUsesTheMinimapTheMagnifierAndClicksToRespawn) {
    cfg::sv_gamemode[0] = 1; // Deathmatch: players respawn
    cfg::sv_specmode[0] = 1;
    cfg::mp_respawndelay[0] = 3;
    ASSERT_NO_FATAL_FAILURE(host("dm_yard"));
    ASSERT_NO_FATAL_FAILURE(step(3));
    Tgui_win::closeall();
    changeteam(localid(), 1, 0, 1, 0, 0);
    ASSERT_NO_FATAL_FAILURE(step());
    ASSERT_NE(localplayer, nullptr);
    localplayer->health = 0;
    if (localplayer->respawn) localplayer->respawn->reset(-60000);
    specminimap = 1;
    ASSERT_NO_FATAL_FAILURE(step());
    ASSERT_EQ(localalive, 0);

    // Holding the left button on the minimap brings that tile to the middle.
    const int s = minimapscale(), left = 640 - mapwidth * s - s;
    moveto(left + 10 * s + 1, 40 + 10 * s + 1);
    press(1);
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_EQ(viewx, -16);
    EXPECT_EQ(viewy, 4 * 32 - 16);
    EXPECT_EQ(specview, 1);
    release(1);
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_LE(localplayer->health, 0) << "a click on the minimap respawned";

    // The right button held in the view magnifies what lies under the mouse:
    // a black frame around a picture twice the size.
    moveto(300, 240);
    press(2);
    ASSERT_NO_FATAL_FAILURE(step());
    ASSERT_NE(magnifierimage, nullptr);
    for (int y : {200, 240, 279}) EXPECT_EQ(pixel(239, y), 0u) << y;
    release(2);
    ASSERT_NO_FATAL_FAILURE(step());

    // A click on the top bar does nothing; one into the view respawns.
    click(300, 30);
    EXPECT_LE(localplayer->health, 0);
    click(300, 240);
    ASSERT_NE(localplayer, nullptr);
    EXPECT_GT(localplayer->health, 0);
}

} // namespace
} // namespace fw::testing
