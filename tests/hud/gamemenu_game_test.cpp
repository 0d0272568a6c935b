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
#include "hud/hudmsg.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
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

// The pixels of the centre texts' band (y 170 to 200, where one text lies)
// in the colour no window or map of the game draws: magenta.
int magentapixels() {
    const Pixmap band = gfx::grabpixmap(120, 170, 400, 30);
    int n = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 400; ++x) {
            const uint32_t c = band.get(x, y);
            const int r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
            if (r > 200 && b > 200 && g < 100) ++n;
        }
    return n;
}

// A game starts with the map's briefing open: a centre text of the round's
// start lies under it, not over its text. Once the briefing is closed the
// centre texts lie over every window again (here the team page).
TEST_F(GameMenuGame, TheBriefingCoversTheCentreTexts) {
    ASSERT_NO_FATAL_FAILURE(host("cs_harbor"));
    ASSERT_NO_FATAL_FAILURE(step(3));
    ASSERT_EQ(briefingwin.visible, 1);
    Thud_msg::add_center("Game commencing!", 255, 0, 255, -1, 0);
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_EQ(magentapixels(), 0);

    presskey(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(briefingwin.visible, 0);
    ASSERT_EQ(hudmenuwin.visible, 1);
    Thud_msg::add_center("Game commencing!", 255, 0, 255, -1, 0);
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_GT(magentapixels(), 50);
}

} // namespace
} // namespace fw::testing
