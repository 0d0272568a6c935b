// The options and server options windows opened during a hosted game: their
// OK and Cancel buttons pressed with the mouse reach them through the HUD's
// window events, save the settings files and close the windows, and the game
// goes on.
#include "base/state.h"
#include "core/keys.h"
#include "core/lang.h"
#include "core/options.h"
#include "core/settings.h"
#include "gui/menuwindows.h"
#include "gui/optionswindow.h"
#include "gui/serveroptionswindow.h"
#include "hud/gamewindows.h"
#include "hud/hudevents.h"
#include "platform/files.h"
#include "support/guidriver.h"
#include "support/objectfixture.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace fw::testing {
namespace {

namespace fs = std::filesystem;

class InGameOptions : public GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(temp.path().c_str()), 0);
        sysfolder = temp.path() + "/sys";
        fs::create_directories(sysfolder + "/language");
        const fs::path run = FW_RUN_DIR;
        for (const char* f : {"language/English.txt", "controls.lst", "controls.cfg"})
            fs::copy_file(run / "sys" / f, fs::path(sysfolder) / f);
        cfg::debuglog = 0;
        initkeynames();
        initoptions();
        ASSERT_EQ(loadlanguage("English"), 1);
        cfg::language = "English";
        buildmenus();
        initgamemenu();
        floormap(19, 19, 3);
        gamestate = gs_game;
    }
    void TearDown() override {
        GuiDriver::TearDown();
        if (oldcwd[0] != 0) {
            EXPECT_EQ(::chdir(oldcwd), 0);
        }
    }
    // One frame of a game: the windows, then the HUD's window events.
    void step() {
        frame();
        hudwindowevents();
        refreshoptions(1);
    }
    void clickon(const Tgui& widget) {
        moveto(widget.screenx() + widget.w / 2, widget.screeny() + widget.h / 2);
        press();
        step();
        release();
        step();
    }
    bool sysfile(const std::string& name) const { return files::filetype(sysfolder + "/" + name) == 1; }

    TempDir temp;
    char oldcwd[4096] = {};
};

TEST_F(InGameOptions, OkSavesTheSettingsAndCancelOnlyCloses) {
    showoptions(0);
    optionswin->open(0, 0);
    step();
    clickon(*optionscancelbutton);
    EXPECT_EQ(optionswin->visible, 0);
    EXPECT_FALSE(sysfile("config.cfg"));

    showoptions(0);
    optionswin->open(0, 0);
    step();
    clickon(*optionsokbutton);
    EXPECT_EQ(optionswin->visible, 0);
    EXPECT_TRUE(sysfile("config.cfg"));
    EXPECT_EQ(gamestate, gs_game);
}

TEST_F(InGameOptions, TheServerOptionsApplyToTheRunningServer) {
    showserveroptions(0);
    serveroptionswin->open(0, 0);
    step();
    clickon(*serveroptionscancel);
    EXPECT_EQ(serveroptionswin->visible, 0);
    EXPECT_FALSE(sysfile("server.cfg"));

    showserveroptions(0);
    serveroptionswin->open(0, 0);
    step();
    clickon(*serveroptionsstart);
    EXPECT_EQ(serveroptionswin->visible, 0);
    EXPECT_TRUE(sysfile("server.cfg"));
    // The game goes on: no new server was started.
    EXPECT_EQ(gamestate, gs_game);
    EXPECT_EQ(hosting, 1);
}

} // namespace
} // namespace fw::testing
