// resetprocess puts the process back as it started: globals of every layer
// set to odd values read their start values again, and the command table
// forgets what a test registered while keeping the program's own commands.
#include "app/reset.h"

#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/binds.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/console.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/itemmedia.h"
#include "game/player.h"
#include "online/vorx.h"
#include "platform/audio.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "rules/buy.h"
#include "rules/round.h"
#include "world/lighting/slengine.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace fw {
namespace {

class ResetProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        cfg::debuglog = 0; // no log files from the tests
    }
    void TearDown() override { resetprocess(); }
};

struct Global {
    const char* name;
    std::function<void()> spoil; // gives it a value it never starts with
    std::function<std::string()> read;
    std::string start;
};

std::string setornot(bool set) {
    return set ? "set" : "none";
}

TEST_F(ResetProcess, PutsGlobalsOfEveryLayerBackToTheirStartValues) {
    const Global globals[] = {
        // The process flags and the frame's values.
        {"gamestate", [] { gamestate = gs_game; }, [] { return itos(gamestate); }, "0"},
        {"sysfolder", [] { sysfolder = "/elsewhere"; }, [] { return sysfolder; }, "sys"},
        {"frametime", [] { frametime = 0.25f; }, [] { return setornot(frametime != 1.0f); }, "none"},
        {"debugkey", [] { debugkey = 12; }, [] { return itos(debugkey); }, "-1"},
        {"timerlist", [] { Ttimer::set(50); }, [] { return itos(int64_t(timerlist.size())); }, "0"},
        {"gmname", [] { initgamemodes(); }, [] { return gmname[1]; }, ""},
        // The console, the command line and the settings.
        {"screenwidth", [] { screenwidth = 1024; }, [] { return itos(screenwidth); }, "640"},
        {"cmdwinmode", [] { cmdwinmode = 1; }, [] { return itos(cmdwinmode); }, "-1"},
        {"shadows", [] { cfg::shadows = 3; }, [] { return itos(cfg::shadows); }, "50"},
        {"conhistoryindex", [] { conhistoryindex = 4; }, [] { return itos(conhistoryindex); }, "-1"},
        {"aliaslist", [] { Talias::Create("fwtest", "echo x"); }, [] { return itos(int64_t(aliaslist.size())); },
         "0"},
        {"conlines", [] { conmsg("a line"); }, [] { return itos(int64_t(conlines.size())); }, "0"},
        {"langtexts", [] { langtexts[7] = "seven"; }, [] { return langtexts[7]; }, ""},
        {"test_bindstate", [] { test_bindstate = [](int) { return 2; }; },
         [] { return setornot(bool(test_bindstate)); }, "none"},
        // The subsystems.
        {"mapwidth", [] { mapwidth = 50; }, [] { return itos(mapwidth); }, "0"},
        {"sl::daylightAngle", [] { sl::daylightAngle = 90; }, [] { return itos(sl::daylightAngle); }, "30"},
        {"lightredraw", [] { lightredraw = 0; }, [] { return itos(lightredraw); }, "1"},
        {"playerlist", [] { playerlist.make(); }, [] { return itos(int64_t(playerlist.size())); }, "0"},
        {"roundendmode", [] { roundendmode = 2; }, [] { return itos(roundendmode); }, "0"},
        {"vorxloginname", [] { vorxloginname = "me"; }, [] { return vorxloginname; }, ""},
        // Media.
        {"guiload", [] { guiload = gfx::createimage(2, 2); }, [] { return setornot(guiload != nullptr); }, "none"},
        {"itemreloadsound", [] { itemreloadsound[3] = std::make_shared<audio::Sound>(); },
         [] { return setornot(itemreloadsound[3] != nullptr); }, "none"},
        // The platform and its test seams.
        {"window", [] { gfx::opengraphics(32, 32, false, "reset"); },
         [] { return gfx::graphicsopen() ? "open" : "closed"; }, "closed"},
        {"drawing colour", [] { gfx::setcolor(1, 2, 3); },
         [] {
             int r, g, b;
             gfx::getcolor(r, g, b);
             return itos(r) + "," + itos(g) + "," + itos(b);
         },
         "255,255,255"},
        {"mixing rate", [] { audio::test_setmixrate(12345); }, [] { return itos(audio::mixrate()); }, "44100"},
        // A running clock reads the milliseconds since the process started.
        {"clock", [] { sys::test_setclock(1000000000); },
         [] { return sys::millisecs() == 1000000000 ? "fixed" : "running"; }, "running"},
        {"date and time", [] { sys::test_setdatetime("01 Jan 1999", "01:02:03"); },
         [] { return sys::currenttime() == "01:02:03" ? "fixed" : "system"; }, "system"},
    };
    for (const Global& g : globals) EXPECT_EQ(g.read(), g.start) << g.name << " after a reset";
    for (const Global& g : globals) g.spoil();
    for (const Global& g : globals) EXPECT_NE(g.read(), g.start) << g.name << " could not be changed";
    resetprocess();
    for (const Global& g : globals) EXPECT_EQ(g.read(), g.start) << g.name;
}

TEST_F(ResetProcess, StartsTheRandomGeneratorAgain) {
    const int32_t first = sys::rand(0, 1 << 30);
    sys::seedrnd(99);
    sys::rand(0, 1 << 30);
    resetprocess();
    EXPECT_EQ(sys::rand(0, 1 << 30), first);
}

TEST_F(ResetProcess, DropsTheCommandsATestRegistered) {
    int ran = 0;
    regcmd("fwtest_extra", [&ran](const std::string&) { ++ran; });
    // Over a built-in command and over one that the wiring registers.
    regcmd("echo", [&ran](const std::string&) { ++ran; });
    regcmd("rebuy", [&ran](const std::string&) { ++ran; });
    resetprocess();
    cfg::debuglog = 0;
    EXPECT_EQ(findcmd("fwtest_extra"), nullptr);
    gamestate = gs_game;
    parsecmd("echo back; rebuy; fwtest_extra");
    EXPECT_EQ(ran, 0);
    ASSERT_EQ(conlines.size(), 4u); // echo, then the unknown command's three lines
    EXPECT_EQ(conlines[0], "back");
    EXPECT_NE(conlines[1].find("Unknown command 'fwtest_extra'"), std::string::npos) << conlines[1];
    // The body the wiring registers, not core's console-only body below it, took the request.
    EXPECT_EQ(rebuy, 1);
}

} // namespace
} // namespace fw
