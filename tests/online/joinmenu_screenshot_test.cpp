// Each page of the join dialog as a player sees it, with the shipped fonts,
// images and English texts, compared with its reference
// tests/data/screenshots/join_PAGE.png. See tests/support/screencompare.h
// for the tolerance and FW_UPDATE_SCREENSHOTS.
#include "support/englishmenus.h"
#include "support/guidriver.h"
#include "support/screencompare.h"

#include "base/state.h"
#include "core/lang.h"
#include "gui/menu.h"
#include "gui/menuwindows.h"
#include "gui/textinput.h"
#include "net/joinstate.h"
#include "net/netstate.h"
#include "net/network.h"
#include "online/joinmenu.h"
#include "world/map.h"

#include <functional>
#include <string>

namespace fw::testing {
namespace {

class JoinDialogScreens : public GuiDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(buildenglishmenus());
        serverip = TNetwork::IntIP("192.168.1.20");
        serverport = 36963;
    }
};

TEST_F(JoinDialogScreens, EachPageLooksAsItsReference) {
    const struct {
        const char* name;
        std::function<void()> turn;
        int ms; // how long the page has been shown
    } pages[] = {
        // The countdown has begun: "9" left.
        {"join_connecting", [] { joinstate.reset(); }, 6500},
        {"join_password",
         [] {
             joinstate.pwprompt();
             joinpwinput->txt = "secret";
         },
         400},
        {"join_banned",
         [] {
             joinstate.errorprompt(4);
             joinstate.banreason = "Spawn camping";
         },
         400},
        {"join_mapdiffers", [] { joinstate.errorprompt(11); }, 400},
        {"join_nomap",
         [] {
             joinstate.mapname = "de_foundry";
             joinstate.errorprompt(12);
         },
         400},
        {"join_loading",
         [] {
             joinstate.menu = 3;
             joinstate.title = langline(170);
             joinstate.joinstep = 3;
         },
         400},
        // The icon at the top of its pulse.
        {"join_validation", [] { joinstate.uservalidation(); }, 400},
        {"join_delayed",
         [] {
             joinstate.menu = 5;
             joinstate.retrytimer.reset(5000);
         },
         400},
        {"join_retry", [] { joinstate.autoretry(); }, 400},
        {"join_download",
         [] {
             joinstate.mapdownload();
             joinstate.dlfnum = 2;
             joinstate.dlftotal = 3;
             joinstate.dlfile = "maps/de_foundry.map";
             joinstate.dlprog = "21/53 kb - 40 %";
             joinstate.dlperc = 0.4f;
         },
         400},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        Tgui_win::closeall();
        // The validation page's icon is brightest where the clock is 450
        // past a multiple of 1800 ms: the last frame below is at clock +
        // 20 + the page's age, 450 for a page shown for 400 ms.
        clock = 1800 * 60 + 30;
        frame();
        joinstate.reset();
        openjoinwindow();
        p.turn();
        // The window's spinner turns a step a frame: the same number of
        // frames for every page, the last one at the page's age.
        for (int k = 0; k < 19; ++k) frame();
        clock += p.ms - 20 * 20;
        frame();
        EXPECT_TRUE(matchesreference(shot(), p.name));
    }
}

} // namespace
} // namespace fw::testing
