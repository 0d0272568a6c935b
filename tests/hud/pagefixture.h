// The in-game menu's pages in a GUI frame: the menu window with its widget,
// the vote page's combo box and input, numbered language texts ("e" and the
// entry's number) and players made by hand. A number key reaches the widget
// as the slot commands hand it over (`debugkey` before the frame); clicks
// and mouse moves go through SDL's queue.
#pragma once

#include "support/guidriver.h"
#include "support/hookscript.h"
#include "support/sendwatch.h"

#include "base/framestate.h"
#include "base/state.h"
#include "core/lang.h"
#include "game/player.h"
#include "gui/popups.h"
#include "gui/textinput.h"
#include "hud/gamemenu.h"
#include "support/calllog.h"

#include <memory>
#include <string>
#include <vector>

namespace fw::testing {

class HudPages : public GuiDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiDriver::SetUp());
        for (int i = 0; i < 1000; ++i) langtexts[size_t(i)] = std::string("e").append(itos(i));
        hudmenuwin.childs.clear();
        hudmenu.parent = &hudmenuwin;
        hudmenu.visible = 1;
        hudmenuwin.childs.push_back(hudmenu.ref());
        hudmenucombo = Tgui_combo::Create(&hudmenuwin, {}, 172, 152, 150);
        hudmenuinput = Tgui_in::Create(&hudmenuwin, 172, 202, 150, 20);
        gamestate = gs_game;
        calllog::lines.clear();
    }
    void TearDown() override {
        hudmenuwin.childs.clear();
        hudmenucombo.reset();
        hudmenuinput.reset();
        GuiDriver::TearDown();
    }

    static Tpl& addplayer(int id, int team, int bot = 0, int health = 100, const std::string& name = "") {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = team;
        p->bot = bot;
        p->health = health;
        p->name = name.empty() ? "p" + itos(id) : name;
        return playerlist.add(p);
    }
    // The host (hosting 1 with a script state) or a client (hosting 0), its
    // own player 1 alive in `team`.
    static void host(int team = 1) {
        startscripts();
        localplayer = &addplayer(1, team);
    }
    static void client(int team = 1) {
        hosting = 0;
        localplayer = &addplayer(1, team);
        watchsendtoserver();
    }

    void open(int page, int w = 600) {
        hudmenu.menu = page;
        hudmenuwin.w = w;
        hudmenuwin.open(0, 1);
        frame();
        calllog::lines.clear();
    }
    // The number key k pressed while the menu is open, and one frame.
    void number(int k) {
        debugkey = k;
        frame();
    }
    // A click into the middle of the row at (x, y) of the window.
    void clickrow(int x, int y) { click(static_cast<int>(hudmenuwin.x) + x + 30, static_cast<int>(hudmenuwin.y) + y + 12); }

    // The call log since the page opened, the hooks' calls among them.
    static std::vector<std::string> calls() { return {calllog::lines.begin(), calllog::lines.end()}; }
    static std::string sent(const std::string& message) { return "sendtoserver " + hexbytes(message) + " 1"; }
};

} // namespace fw::testing
