// The commands that open the radio, vote and bot menus: in which program
// states each opens its page, and how wide.
#include "app/reset.h"
#include "base/state.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/rcon.h"
#include "game/player.h"
#include "gui/popups.h"
#include "gui/textinput.h"
#include "hud/gamemenu.h"
#include "rules/round.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fw::testing {
namespace {

// One row of the table: the program state to set up, the command to run and the page expected.
// With page 0 the test expects the menu untouched, so width is not read.
struct menucmdcase {
    const char* name;
    const char* command;
    int state, hosting, rconpwok, alive;
    int page; // the page opened, 0 none
    int width;
};

// Also used by a plain TEST_F below, which has no parameter, so SetUp and TearDown must not call
// GetParam.
class MenuCommands : public ::testing::Test, public ::testing::WithParamInterface<menucmdcase> {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override {
        // The window, combo and input are globals that outlive a test, so what one test put in
        // them is dropped here before the next.
        hudmenuwin.childs.clear();
        hudmenucombo.reset();
        hudmenuinput.reset();
        resetprocess();
    }
};

TEST_P(MenuCommands, OpenTheirPageWhereTheyMay) {
    const menucmdcase& c = GetParam();
    gamestate = c.state;
    hosting = c.hosting;
    rconpwok = c.rconpwok;
    auto p = std::make_shared<Tpl>();
    p->id = 1;
    // alive doubles as the team: 0 gives a player on team 0 with health 0, 1 a living player on
    // team 1.
    p->team = c.alive;
    p->health = c.alive == 1 ? 100 : 0;
    localplayer = &playerlist.add(p);
    localalive = c.alive;
    // 7 and 123 are markers that no row expects as page or width, so finding them afterwards shows
    // that a refused command changed neither.
    hudmenu.menu = 7;
    hudmenuwin.w = 123;
    conlines.clear();
    parsecmd(c.command);
    EXPECT_EQ(hudmenuwin.visible, c.page != 0 ? 1 : 0);
    EXPECT_EQ(hudmenu.menu, c.page != 0 ? c.page : 7);
    EXPECT_EQ(hudmenuwin.w, c.page != 0 ? c.width : 123);
    EXPECT_EQ(menuopen, c.page != 0 ? 1 : 0);
    // The streamed front() is evaluated only when the check fails, thus never on an empty list.
    EXPECT_TRUE(conlines.empty()) << conlines.front();
}

// For "bot", hosting 1 opens page 50 even with rconpwok 0, a client needs rconpwok 1, and in
// gs_menu both together still open nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuCommands,
    ::testing::Values(menucmdcase{"radio1", "radio1", gs_game, 1, 0, 1, 40, 272},
                      menucmdcase{"radio2client", "radio2", gs_game, 0, 0, 1, 41, 272},
                      menucmdcase{"radio3", "radio3", gs_game, 1, 0, 1, 42, 272},
                      menucmdcase{"radiodead", "radio1", gs_game, 1, 0, 0, 0, 0},
                      menucmdcase{"radioinmenu", "radio1", gs_menu, 0, 0, 1, 0, 0},
                      menucmdcase{"votemenu", "votemenu", gs_game, 0, 0, 1, 100, 600},
                      menucmdcase{"votemenuspectator", "votemenu", gs_game, 1, 0, 0, 100, 600},
                      menucmdcase{"votemenuineditor", "votemenu", gs_editor, 0, 0, 1, 0, 0},
                      menucmdcase{"bothost", "bot", gs_game, 1, 0, 0, 50, 600},
                      menucmdcase{"botclientwithrcon", "bot", gs_game, 0, 1, 1, 50, 600},
                      menucmdcase{"botclientwithoutrcon", "bot", gs_game, 0, 0, 1, 0, 0},
                      menucmdcase{"botinmenu", "bot", gs_menu, 1, 1, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The vote menu's command prepares the page: an empty kick choice among the
// own side's players and an empty map input.
TEST_F(MenuCommands, VoteMenuPreparesThePage) {
    gamestate = gs_game;
    // Leftover content, so that the checks below fail if the command does not replace it.
    hudmenucombo = Tgui_combo::Create(&hudmenuwin, {"stale"}, 172, 152, 150);
    hudmenuinput = Tgui_in::Create(&hudmenuwin, 172, 202, 150, 20);
    hudmenuinput->txt = "old";
    for (int id : {1, 2, 3}) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        // Players 1 and 2 share team 2 and player 3 is on team 1. Seen from player 1, only n2
        // remains: n1 is the player himself and n3 an opponent.
        p->team = id == 3 ? 1 : 2;
        p->name = std::string("n").append(std::to_string(id));
        playerlist.add(p);
    }
    localplayer = Tpl::get(1);
    parsecmd("votemenu");
    EXPECT_EQ(hudmenucombo->combo, (std::vector<std::string>{"", "n2"}));
    EXPECT_EQ(hudmenucombo->title, "");
    EXPECT_EQ(hudmenuinput->txt, "");
}

} // namespace
} // namespace fw::testing
