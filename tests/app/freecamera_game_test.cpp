// The free spectator camera: the movement keys fly it over the map, and it
// stops where the middle of the view reaches the map's edge.
#include "support/gamedriver.h"

#include "app/scene.h"
#include "base/state.h"
#include "core/command.h"
#include "game/player.h"
#include "gui/window.h"
#include "hud/deadhud.h"
#include "world/map.h"

#include <SDL.h>

#include <algorithm>

namespace fw::testing {
namespace {

TEST(FreeCamera, StaysWithTheMiddleOfTheViewOverTheMap) {
    const struct {
        int view, by, tiles, half, want;
    } cases[] = {
        {0, 10, 50, 320, 10},
        {-315, -10, 50, 320, -320},      // the left edge: half a view of black at most
        {1270, 10, 50, 320, 1280},       // the right edge: 50 * 32 - 320
        {1280, 10, 50, 320, 1280},       //
        {-100000, 10, 50, 320, -320},    // a view off the map comes back to it
        {2147483640, 10, 50, 240, 1360}, // no overflow on the way
        {0, -10, 0, 320, -320},          // no map
    };
    for (const auto& c : cases)
        EXPECT_EQ(movefreecamera(c.view, c.by, c.tiles, c.half), c.want) << c.view << " " << c.by;
}

using FreeCameraGame = GameDriver;

TEST_F(FreeCameraGame, HeldKeysFlyItToTheMapsCornerAndNoFurther) {
    ASSERT_NO_FATAL_FAILURE(host("dm_yard"));
    ASSERT_NO_FATAL_FAILURE(step(3));
    Tgui_win::closeall();
    ASSERT_NE(localplayer, nullptr);
    parsecmd("sv_specmode 1");
    parsecmd("makespec " + std::to_string(localplayer->id));
    ASSERT_NO_FATAL_FAILURE(step());
    Tgui_win::closeall();
    specview = 1;
    // The camera moves 10 pixels a frame: held for the frames the map's
    // whole span takes from one side beyond the other, and some more, it
    // must have stopped at the corner.
    const int across = ((std::max(mapwidth, mapheight) + 1) * 32 + 640) / 10 + 20;
    // Up and left (W and A in the shipped binds).
    key(SDL_SCANCODE_W, true);
    key(SDL_SCANCODE_A, true);
    ASSERT_NO_FATAL_FAILURE(step(across));
    EXPECT_EQ(specview, 1);
    EXPECT_EQ(viewx, -320);
    EXPECT_EQ(viewy, -240);
    key(SDL_SCANCODE_W, false);
    key(SDL_SCANCODE_A, false);
    key(SDL_SCANCODE_S, true);
    key(SDL_SCANCODE_D, true);
    ASSERT_NO_FATAL_FAILURE(step(across));
    EXPECT_EQ(viewx, (mapwidth + 1) * 32 - 320);
    EXPECT_EQ(viewy, (mapheight + 1) * 32 - 240);
    key(SDL_SCANCODE_S, false);
    key(SDL_SCANCODE_D, false);
}

} // namespace
} // namespace fw::testing
