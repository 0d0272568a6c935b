// The in-game menu in a local game hosted on a shipped map, driven by real
// key presses and clicks through the platform's event queue and the shipped
// binds, with the program's own frames stepped.
#include "support/gamedriver.h"

#include "base/state.h"
#include "game/player.h"
#include "gui/window.h"
#include "hud/gamemenu.h"

#include <SDL.h>

namespace fw::testing {
namespace {

using GameMenuGame = GameDriver;

// Escape and the window's close request toggle the game menu in a game
// instead of ending the program.
TEST_F(GameMenuGame, EscapeAndTheCloseRequestToggleTheGameMenu) {
    ASSERT_NO_FATAL_FAILURE(host("cs_harbor"));
    ASSERT_NO_FATAL_FAILURE(step(3));
    Tgui_win::closeall();
    ASSERT_NO_FATAL_FAILURE(step());

    presskey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(hudmenuwin.visible, 1);
    EXPECT_EQ(hudmenu.menu, 2);
    presskey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(hudmenuwin.visible, 0);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_EQ(hudmenuwin.visible, 1);
    EXPECT_EQ(hudmenu.menu, 2);
    EXPECT_EQ(gamestate, gs_game);
    ASSERT_NE(localplayer, nullptr);
}

} // namespace
} // namespace fw::testing
