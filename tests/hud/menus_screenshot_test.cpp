// Reference pictures at 640 x 480 on a game hosted on a shipped map: the
// bot menu with its count panels, and the HUD's message queues filled with
// every kind of entry (chat lines of both teams and the server, the killer
// and rank boxes, the kill feed with its weapon icons, centre texts, action
// lines and money changes). Each is drawn alone over black with the clock
// standing still. FW_UPDATE_SCREENSHOTS=1 rewrites the references (see
// tests/app/scene_screenshot_test.cpp).
#include "support/gamedriver.h"
#include "support/scenesetup.h"
#include "support/screencompare.h"

#include "base/state.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "gui/window.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/hudmsg.h"
#include "platform/gfx.h"

#include <string>

namespace fw::testing {
namespace {

class MenuPictures : public GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(host("cs_harbor"));
        Tgui_win::closeall();
        teammenupending = 0;
        // The widget is the menu window's child once the in-game windows
        // are built; a build without them still draws it there.
        if (hudmenu.parent == nullptr) {
            hudmenu.typ = gui_hudmen;
            hudmenu.parent = &hudmenuwin;
            hudmenu.visible = 1;
            hudmenuwin.childs.push_back(hudmenu.ref());
        }
        cfg::sv_maxplayers[1] = 12;
        localplayer->name = "Local";
        localplayer->team = 1;
        // Bots of both teams, one of them dead, and a human of team 2.
        const struct {
            int id, team, bot, health;
            const char* name;
        } others[] = {{2, 1, 1, 100, "Alvin"},  {3, 1, 1, 0, "Brent"},    {4, 2, 1, 100, "Cedric"},
                      {5, 2, 1, 100, "Dwight"}, {6, 2, 1, 100, "Emmett"}, {7, 2, 0, 100, "Visitor"}};
        for (const auto& o : others) {
            Tpl& p = addplayer(o.id, o.team, o.health);
            p.bot = o.bot;
            p.name = o.name;
        }
    }
};

// The host's bot menu with the mouse on the row that adds a Terrorist bot:
// counts at the rows, the teams' panels and the bots' skill.
TEST_F(MenuPictures, TheBotMenu) {
    cfg::bot_skill = 2;
    hudmenu.menu = 50;
    hudmenuwin.w = 600;
    hudmenuwin.open(0, 1);
    moveto(static_cast<int>(hudmenuwin.x) + 16 + 100, static_cast<int>(hudmenuwin.y) + 80 + 12);
    for (int i = 0; i < 12; ++i) GuiDriver::frame();
    EXPECT_EQ(hudmenu.overn, 2);
    EXPECT_TRUE(matchesreference(shot(), "botmenu50"));
}

// Every queue with entries of each kind, drawn once over black.
TEST_F(MenuPictures, TheMessageQueuesFull) {
    Thud_msg::freeall(); // what the game start queued
    cfg::deathnoticeimg = 1;
    const std::string bar = "\xA6";
    const int t = 100000; // shown for longer than the picture takes
    Thud_msg::add_center("Round 3 of 10", 255, 220, 0, t, 1);
    Thud_msg::add_center("The bomb has been planted!", 255, 0, 0, t, 1);
    Thud_msg::add_center("Hostages are waiting", 0, 255, 0, t, 1);
    Thud_msg::add_action("Visitor joined the game", 255, 220, 0, t);
    Thud_msg::add_action("Alvin picked up the bomb", 255, 220, 0, t);
    Thud_msg::add_kill(1, 30, 4, t, "");  // a rifle
    Thud_msg::add_kill(4, 50, 2, t, "");  // the knife
    Thud_msg::add_kill(5, 51, 1, t, "");  // a grenade
    Thud_msg::add_kill(6, 251, 6, t, ""); // a cause without an item
    Thud_msg::add_kill(2, 35, 7, t, "");  // a sniper rifle
    Thud_msg::add_chat(1, ": hold the bridge", 255, 220, 0, t);
    Thud_msg::add_chat(7, ": on my way", 255, 220, 0, t);
    Thud_msg::add_chat(0, "Server: map changes in 5 minutes", 255, 255, 255, t);
    Thud_msg::add_chat(0, "k" + bar + "Cedric" + bar + "57" + bar + "80", 255, 220, 0, t);
    Thud_msg::add_chat(0, "r" + bar + "Local" + bar + "3 of 12" + bar + "10,5,3,1.66,42", 255, 220, 0, t);
    Thud_msg::add_chat(4, ": nice shot", 255, 220, 0, t);
    Thud_msg::add_money(300, t);
    Thud_msg::add_money(-3300, t);
    Thud_msg::add_money(0, t);

    GuiDriver::frame(); // the clock moves once, before the picture
    gfx::setclscolor(0, 0, 0);
    gfx::cls();
    Thud_msg::draw_money();
    Thud_msg::draw_chat();
    Thud_msg::draw_action();
    Thud_msg::draw_kill();
    Thud_msg::draw_center();
    EXPECT_TRUE(matchesreference(shot(), "hud_queues_full"));
}

} // namespace
} // namespace fw::testing
