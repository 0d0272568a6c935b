// Plays a local game in the test process as a user would: the program's
// start-up tables, its shipped settings files and binds, a listen server on a
// shipped map, and real input.
//
// - SetUp (through GuiDriver) resets the process and opens the 640 x 480
//   window with the GUI's media. It then works in a fresh temporary folder
//   that links the run folder's gfx, sfx, maps, logos, help and bots and
//   holds a copy of its sys folder (settings files, language), fixes the
//   clock at 500000 ms and the random seed at `seed` (set it before SetUp to
//   change it), builds the program's tables and windows in start-up order,
//   and runs the shipped settings files, so the shipped controls.cfg binds
//   are in force (Escape, 1..0 slot keys, B buy, M chooseteam, V votemenu,
//   Z radio1 ...).
// - host(map) starts a listen server on a shipped map on a free port, as the
//   server options' start button does (`startserver`); put a server script
//   first with script() (after SetUp) to host it.
// - step(n) runs n passes of the program's own main loop (`mainframe`: frame
//   begin, the game frame, frame end). The clock stays fixed except for frame
//   end's wait, so each frame moves it on by 20 ms exactly as the program's
//   frame pacing does.
// - Input goes into SDL's event queue and so through the platform layer,
//   the frame begin's input names and the binds: presskey(scancode) taps a
//   key and runs one frame; click(x, y) presses the left button over one
//   frame and releases it in the next; moveto, key, tap, wheel and type of
//   GuiDriver queue events for the next step.
// - Read back the game's globals directly (hudmenu.menu, hudmenuwin.visible,
//   localplayer, ...) and pixels with shot() and pixel() of GuiDriver (the
//   frame drawn last).
//
// GuiDriver::frame() (the windows alone over black, the clock moved by the
// driver) stays at hand for pictures of the windows without the game.
#pragma once

#include "support/gamestartup.h"
#include "support/guidriver.h"
#include "support/tempfolder.h"

#include "app/app.h"
#include "base/state.h"
#include "core/cmdline.h"
#include "core/console.h"
#include "core/keys.h"
#include "core/lang.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "core/svsettings.h"
#include "editor/editor.h"
#include "game/dynobj.h"
#include "game/itemmedia.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "gui/menuwindows.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "net/server.h"
#include "script/bots.h"
#include "script/lua.h"
#include "world/entities.h"
#include "world/lighting/slengine.h"
#include "world/lighting/smartlighting.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <filesystem>
#include <string>

namespace fw::testing {

class GameDriver : public GuiDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiDriver::SetUp());
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(folder.path().c_str()), 0);
        namespace fs = std::filesystem;
        const fs::path run = FW_RUN_DIR;
        for (const char* d : {"gfx", "sfx", "maps", "logos", "help", "bots"})
            if (fs::exists(run / d)) fs::create_directory_symlink(run / d, d);
        // The settings folder is a copy: the game writes into it.
        fs::copy(run / "sys", "sys", fs::copy_options::recursive);
        fs::create_directories("sys/lua");
        clock = 500000;
        sys::test_setclock(clock);
        sys::seedrnd(seed);
        ASSERT_NO_FATAL_FAILURE(startup());
    }
    void TearDown() override {
        GuiDriver::TearDown();
        if (oldcwd[0] != 0) {
            EXPECT_EQ(::chdir(oldcwd), 0);
        }
    }

    // Hosts `map` of the run folder's maps; the game runs from the next step.
    void host(const std::string& map) {
        cfg::sv_hostport[0] = 0; // a free port: tests run side by side
        cfg::sv_map[0] = map;
        startserver();
        ASSERT_EQ(gamestate, gs_game) << "the server did not start on " << map;
        ASSERT_NE(localplayer, nullptr);
    }
    // The server script `name` in sys/lua, for mp_luaserver (after SetUp,
    // whose settings files set mp_luaserver).
    void script(const std::string& name, const std::string& text) {
        folder.put("sys/lua/" + name, text);
        cfg::mp_luaserver = name;
    }

    // ---- Frames ------------------------------------------------------------

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(mainframe()) << "no frame in game state " << gamestate;
        clock = sys::millisecs();
    }
    // ---- Input -------------------------------------------------------------

    void presskey(SDL_Scancode sc) {
        tap(sc);
        step();
    }
    void click(int x, int y, int button = 1) {
        moveto(x, y);
        press(button);
        step();
        release(button);
        step();
    }

    unsigned seed = 1234;
    TempDir folder;

  private:
    // The start-up's tables, windows and settings files, in its order, for
    // the window GuiDriver opened.
    void startup() {
        std::string error;
        ASSERT_TRUE(startgame(error)) << error;
    }

    char oldcwd[4096] = {};
};

} // namespace fw::testing
