// The in-game menu in a local game hosted on a shipped map, driven by real
// key presses and clicks through the platform's event queue and the shipped
// binds, with the program's own frames stepped.
#include "support/gamedriver.h"

#include "base/state.h"
#include "core/binds.h"
#include "core/conlog.h"
#include "game/player.h"
#include "gui/window.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace fw::testing {
namespace {

using GameMenuGame = GameDriver;

bool consoled(const std::string& text) {
    return std::find(conlines.begin(), conlines.end(), text) != conlines.end();
}

// Escape and the window's close request toggle the game menu in a game
// instead of ending the program.
TEST_F(GameMenuGame, EscapeAndTheCloseRequestToggleTheGameMenu) {
    ASSERT_NO_FATAL_FAILURE(host("cs_harbor"));
    ASSERT_NO_FATAL_FAILURE(step(3));
    Tgui_win::closeall();
    teammenupending = 0;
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

// A player starts a game: the briefing, Escape to the team choice, a team by
// a click and a look by its number, the team page again by its key for a
// second change and a third that the rules refuse in the round, the game
// menu and leaving.
// Numbers go to the menu once it was on the screen for a frame.
TEST_F(GameMenuGame, APlayerChoosesTeamAndLookByClicksAndKeysAndLeaves) {
    ASSERT_NO_FATAL_FAILURE(host("cs_harbor"));
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_EQ(briefingwin.visible, 1);
    EXPECT_EQ(teammenupending, 1);

    presskey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(briefingwin.visible, 0);
    EXPECT_EQ(hudmenuwin.visible, 1);
    EXPECT_EQ(hudmenu.menu, 10);
    step();

    // The second team's row, clicked: its look page. The same press held
    // on in the next frames fires nothing more.
    moveto(20 + 16 + 60, 20 + 130 + 12);
    press();
    step();
    EXPECT_EQ(hudmenu.menu, 12);
    EXPECT_EQ(teammenupending, 0);
    step(2);
    release();
    step();
    EXPECT_EQ(hudmenu.menu, 12);
    presskey(SDL_SCANCODE_3);
    EXPECT_EQ(hudmenuwin.visible, 0);
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(localplayer->team, 2);
    EXPECT_EQ(localplayer->look, 2);

    // The spawn his first choice brought renews the round's change, so the
    // second one is taken and the third refused.
    presskey(SDL_SCANCODE_M);
    EXPECT_EQ(hudmenuwin.visible, 1);
    EXPECT_EQ(hudmenu.menu, 10);
    step();
    presskey(SDL_SCANCODE_1);
    EXPECT_EQ(hudmenu.menu, 11);
    step();
    presskey(SDL_SCANCODE_1);
    EXPECT_EQ(hudmenuwin.visible, 0);
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(localplayer->team, 1);
    presskey(SDL_SCANCODE_M);
    EXPECT_EQ(hudmenu.menu, 10);
    step();
    presskey(SDL_SCANCODE_2);
    EXPECT_EQ(hudmenuwin.visible, 0);
    EXPECT_EQ(localplayer->team, 1);

    presskey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(hudmenu.menu, 2);
    step();
    presskey(SDL_SCANCODE_9);
    EXPECT_EQ(hudmenu.menu, 3);
    for (int i = 0; i < 500 && gamestate != gs_menu; ++i) ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_EQ(gamestate, gs_menu);
    EXPECT_EQ(localplayer, nullptr);
}

// Keys keep their binds while a window is open; the mouse belongs to the
// window then.
TEST_F(GameMenuGame, KeyBindsRunWhileAWindowIsOpenMouseBindsDoNot) {
    ASSERT_NO_FATAL_FAILURE(host("cs_harbor"));
    parsecmd("bind K \"echo key\"; bind mouse3 \"echo mouse\"");
    Tgui_win::closeall();
    teammenupending = 0;
    step();
    struct Case {
        bool window;
        bool key, mouse;
    };
    for (const Case c : {Case{true, true, false}, Case{false, true, true}}) {
        SCOPED_TRACE(c.window ? "window open" : "no window");
        if (c.window) presskey(SDL_SCANCODE_ESCAPE);
        ASSERT_EQ(hudmenuwin.visible, c.window ? 1 : 0);
        step();
        conlines.clear();
        presskey(SDL_SCANCODE_K);
        moveto(600, 10);
        press(3);
        step();
        release(3);
        step();
        EXPECT_EQ(consoled("key"), c.key);
        EXPECT_EQ(consoled("mouse"), c.mouse);
        if (c.window) presskey(SDL_SCANCODE_ESCAPE);
    }
}

} // namespace
} // namespace fw::testing
