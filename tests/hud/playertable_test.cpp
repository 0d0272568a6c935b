// The players window driven by real mouse events in a hosted game: the
// table's rows under its header, its scrolling within the players, a
// selection by click, the context menu by right click and a kick from it.
#include "base/state.h"
#include "core/lang.h"
#include "game/player.h"
#include "gui/popups.h"
#include "hud/banpanel.h"
#include "hud/gamewindows.h"
#include "hud/hudevents.h"
#include "support/guidriver.h"
#include "support/objectfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace fw::testing {
namespace {

class PlayerTable : public GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        floormap(19, 19, 3);
        for (int i = 1; i < 1000; ++i) langtexts[size_t(i)] = std::string("L").append(std::to_string(i));
        initgamemenu();
        gamestate = gs_game;
        for (int id = 1; id <= 17; ++id) {
            Tpl& p = playerat(id, id % 2 + 1, 48, 48);
            p.name = std::string("P").append(std::to_string(id));
        }
        localplayer = Tpl::get(1);
        playerswin.open(0, 1);
        refreshbanlist(0);
        step();
    }
    // One frame as the game runs it: the windows, then their events.
    void step() {
        frame();
        hudwindowevents();
    }
    void clickat(int x, int y, int button = 1) {
        moveto(x, y);
        press(button);
        step();
        release(button);
        step();
    }
    // The middle of the table's row `row` (0 the first under the header).
    static int rowy(int row) { return 20 + 65 + 20 + 20 * row + 10; }
};

TEST_F(PlayerTable, FifteenRowsFitUnderTheHeaderAndTheLastPlayerCanBeReached) {
    EXPECT_EQ(playerlistbox->vscr->scrv, 15);
    clickat(100, rowy(14));
    EXPECT_EQ(playerlistbox->sel, 15);
    // A row below the fifteenth is outside the table.
    clickat(100, rowy(15));
    EXPECT_EQ(playerlistbox->sel, 15);

    // A scroll past the players comes back to the last page.
    playerlistbox->vscr->scr = 50;
    step();
    EXPECT_EQ(playerlistbox->vscr->scr, 2);
    clickat(100, rowy(14));
    EXPECT_EQ(playerlistbox->sel, 17);
    clickat(100, rowy(0));
    EXPECT_EQ(playerlistbox->sel, 3);
}

TEST_F(PlayerTable, ARightClickSelectsTheRowAndItsMenuKicksThatPlayer) {
    clickat(100, rowy(3), 2);
    EXPECT_EQ(playerlistbox->sel, 4);
    const auto cm = Tgui_cm::getcm();
    ASSERT_NE(cm, nullptr);
    ASSERT_FALSE(cm->button.empty());
    EXPECT_EQ(cm->button.front(), "L730");
    clickat(int(cm->x) + 10, int(cm->y) + 3 + 8);
    EXPECT_EQ(Tpl::get(4), nullptr);
    EXPECT_EQ(Tgui_cm::getcm(), nullptr);
    // The selection went with him: the kick button now does nothing.
    EXPECT_EQ(playerlistbox->sel, 0);
    const size_t players = playerlist.size();
    clickat(int(kickbtn->x + playerswin.x) + 10, int(kickbtn->y + playerswin.y) + 10);
    EXPECT_EQ(playerlist.size(), players);
}

} // namespace
} // namespace fw::testing
