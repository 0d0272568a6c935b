// The players window in a local game hosted on a shipped map, reached and
// used as a player does it, by real keys and clicks through the platform's
// event queue and the shipped binds, with the program's own frames stepped:
// Escape opens the game menu, its row 6 the players window, a right click
// on a row the context menu, and its first entry kicks that player. The
// host's own row offers no kick.
#include "support/gamedriver.h"

#include "base/state.h"
#include "core/command.h"
#include "core/lang.h"
#include "game/player.h"
#include "gui/popups.h"
#include "gui/window.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"

#include <SDL.h>

#include <string>

namespace fw::testing {
namespace {

using PlayerTableGame = GameDriver;

// The middle of the table's row `row` (0 the first under the header).
int rowy(int row) {
    return int(playerswin.y) + 65 + 20 + 20 * row + 10;
}

TEST_F(PlayerTableGame, ARightClickOnARowAndKickRemoveThatPlayer) {
    parsecmd("bot_count 0"); // the rows below are the host and the visitor only
    ASSERT_NO_FATAL_FAILURE(host("de_foundry"));
    ASSERT_NO_FATAL_FAILURE(step(3));
    Tgui_win::closeall();
    teammenupending = 0;
    Tpl* visitor = Tpl::add(1);
    ASSERT_NE(visitor, nullptr);
    visitor->name = "Visitor";
    visitor->team = 2;
    const int visitorid = visitor->id;
    ASSERT_NO_FATAL_FAILURE(step());

    presskey(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(hudmenu.menu, 2);
    ASSERT_NO_FATAL_FAILURE(step()); // numbers reach a menu once it was drawn
    presskey(SDL_SCANCODE_6);
    ASSERT_EQ(playerswin.visible, 1) << "row 6 of the host's game menu";

    // The visitor's row: kick is the first entry.
    click(int(playerswin.x) + 80, rowy(1), 2);
    EXPECT_EQ(playerlistbox->sel, visitorid);
    const auto cm = Tgui_cm::getcm();
    ASSERT_NE(cm, nullptr);
    ASSERT_FALSE(cm->button.empty());
    EXPECT_EQ(cm->button.front(), langtexts[730]);
    click(int(cm->x) + 10, int(cm->y) + 3 + 8);
    EXPECT_EQ(Tpl::get(visitorid), nullptr) << "kicked";
    ASSERT_NE(localplayer, nullptr) << "the host stays";
    EXPECT_EQ(playerlistbox->sel, 0) << "the selection went with him";
    EXPECT_EQ(Tgui_cm::getcm(), nullptr);
    ASSERT_NO_FATAL_FAILURE(step(2));
    EXPECT_EQ(gamestate, gs_game);

    // The host's own row: no kick among its entries.
    click(int(playerswin.x) + 80, rowy(0), 2);
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(playerlistbox->sel, localplayer->id);
    if (const auto own = Tgui_cm::getcm()) {
        for (const std::string& entry : own->button) EXPECT_NE(entry, langtexts[730]);
    }
}

} // namespace
} // namespace fw::testing
