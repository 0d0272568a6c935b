// Reference pictures of the in-game menu at 640 x 480 on a game hosted on a
// shipped map: the game menu of the host and of a client, and the look page
// with the hovered look's turning preview. Only the windows are drawn, over
// black, so the pictures hold the menu alone.
#include "support/gamedriver.h"
#include "support/screencompare.h"

#include "base/state.h"
#include "core/rcon.h"
#include "core/svsettings.h"
#include "gui/window.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "net/netstate.h"

namespace fw::testing {
namespace {

class GameMenuPictures : public GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(host("cs_harbor"));
        // The widget is the menu window's child once the in-game windows
        // are built; a build without them still draws it there.
        if (hudmenu.parent == nullptr) {
            hudmenu.typ = gui_hudmen;
            hudmenu.parent = &hudmenuwin;
            hudmenu.visible = 1;
            hudmenuwin.childs.push_back(hudmenu.ref());
        }
        servername = "Ferrowind Test Server";
        cfg::sv_maxplayers[1] = 12;
    }
    // The menu on `page`, drawn `frames` times with the mouse at (x, y).
    Pixmap menu(int page, int x, int y, int frames) {
        Tgui_win::closeall();
        hudmenu.menu = page;
        hudmenu.rot = 0;
        hudmenuwin.open(0, 1);
        moveto(x, y);
        for (int i = 0; i < frames; ++i) GuiDriver::frame();
        return shot();
    }
};

TEST_F(GameMenuPictures, TheHostsGameMenu) {
    EXPECT_TRUE(matchesreference(menu(2, 500, 470, 12), "gamemenu_host"));
}

TEST_F(GameMenuPictures, AClientsGameMenuWithTheFavouriteLineHovered) {
    hosting = 0;
    rconpwok = 0;
    serverip = 0x7F000001;
    serverport = 36963;
    EXPECT_TRUE(matchesreference(menu(2, 20 + 400, 20 + 213 + 40 + 5, 12), "gamemenu_client"));
    hosting = 1;
}

TEST_F(GameMenuPictures, TheLookPageTurnsTheHoveredLooksPreview) {
    // The second look hovered for 15 frames: turned by 45 degrees.
    EXPECT_TRUE(matchesreference(menu(11, 20 + 100, 20 + 130 + 12, 15), "gamemenu_look"));
}

} // namespace
} // namespace fw::testing
