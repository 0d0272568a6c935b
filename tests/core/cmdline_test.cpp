// The command line's switches, the join link, the install-folder check, the
// version file and the start actions.
#include "core/cmdline.h"

#include "app/app.h"
#include "app/reset.h"
#include "base/state.h"
#include "core/lang.h"
#include "core/settings.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fw {
namespace {

// Every test starts from the program's start state and leaves it so.
class Cmdline : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};
using CmdlineDeathTest = Cmdline;

// The globals a case may change, by name.
std::map<std::string, std::string> snapshot() {
    auto n = [](int v) { return std::to_string(v); };
    return {{"win", n(cfg::win)},
            {"cmdwinmode", n(cmdwinmode)},
            {"w", n(screenwidth)},
            {"h", n(screenheight)},
            {"depth", n(screendepth)},
            {"letterbox", n(letterbox)},
            {"dx", n(usedirectx)},
            {"openal", n(useopenal)},
            {"intro", n(showintro)},
            {"offline", n(offline)},
            {"nocache", n(nocache)},
            {"realport", n(realport)},
            {"rconlua", n(rconlua)},
            {"update", n(updatemode)},
            {"sys", sysfolder},
            {"map", cmdmap},
            {"name", cmdname},
            {"pw", cmdpassword},
            {"max", cmdmaxplayers},
            {"port", cmdport},
            {"rcon", cmdrcon},
            {"join", cmdjoin},
            {"lua", cmdlua}};
}

struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> changes; // the globals that differ from their start values
};

TEST_F(Cmdline, EverySwitch) {
    const Case cases[] = {
        {{}, {}},
        {{"-w", "800"}, {{"w", "800"}, {"letterbox", "1"}}},
        {{"-h", "600"}, {{"h", "600"}, {"letterbox", "1"}}},
        {{"-w", "abc"}, {{"w", "0"}, {"letterbox", "1"}}},
        {{"-full"}, {{"win", "0"}, {"cmdwinmode", "1"}}},
        {{"-fullscreen", "-win"}, {{"cmdwinmode", "0"}}},
        {{"-full", "-windowed"}, {{"cmdwinmode", "0"}}},
        {{"-16bit"}, {{"depth", "16"}}},
        {{"-24bit"}, {{"depth", "24"}}},
        {{"-16bit", "-32bit"}, {}},
        {{"-gl"}, {{"dx", "0"}}},
        {{"-opengl", "-dx"}, {}},
        {{"-gl", "-directx"}, {}},
        {{"-noopenal"}, {{"openal", "0"}}},
        {{"-sys", "my?settings"}, {{"sys", "my settings"}}},
        {{"-silent", "-quiet", "-s", "-prompt", "-p"}, {}},
        {{"-map", "de?dust"}, {{"map", "de dust"}}},
        {{"-name", "My?Server"}, {{"name", "My Server"}}},
        {{"-pw", "a?b"}, {{"pw", "a?b"}}},
        {{"-password", "secret"}, {{"pw", "secret"}}},
        {{"-maxplayers", "12"}, {{"max", "12"}}},
        {{"-port", "36964"}, {{"port", "36964"}}},
        {{"-rcon", "x"}, {{"rcon", "x"}}},
        {{"-rconpw", "y"}, {{"rcon", "y"}}},
        {{"-join", "10.0.0.1"}, {{"join", "10.0.0.1"}}},
        {{"-j", "host:1234"}, {{"join", "host:1234"}}},
        {{"-nointro"}, {{"intro", "0"}}},
        {{"-off"}, {{"offline", "1"}}},
        {{"-offline"}, {{"offline", "1"}}},
        {{"-nocache"}, {{"nocache", "1"}}},
        {{"-lua", "sys/lua/my?script.lua"}, {{"lua", "sys/lua/my script.lua"}}},
        {{"-realport"}, {{"realport", "0"}}},
        {{"-rconlua"}, {{"rconlua", "1"}}},
        {{"-update"}, {{"update", "1"}}},
        // Names are case-sensitive; unknown switches and stray words are ignored.
        {{"-FULL", "-Map", "x", "-unknown", "word"}, {}},
        // A switch without its value is ignored.
        {{"-sys"}, {}},
        {{"-map"}, {}},
        // A value is used up, even when it looks like a switch or a join link.
        {{"-name", "-update"}, {{"name", "-update"}}},
        {{"-map", "-nointro", "-full"}, {{"map", "-nointro"}, {"win", "0"}, {"cmdwinmode", "1"}}},
        {{"-map", "fwnd://1.2.3.4/"}, {{"map", "fwnd://1.2.3.4/"}}},
        // The join link.
        {{"fwnd://10.0.0.1:36963/"}, {{"join", "10.0.0.1:36963"}}},
        {{"FWND://Host.Example"}, {{"join", "Host.Example"}}},
        {{"fwnd://x//"}, {{"join", "x/"}}},
        {{"fwnd://"}, {}},
        {{"http://10.0.0.1/"}, {}},
        {{"-join", "a", "fwnd://b/"}, {{"join", "b"}}},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const std::string& a : c.args) args += a + " ";
        resetprocess();
        std::map<std::string, std::string> want = snapshot();
        for (const auto& [key, value] : c.changes) want[key] = value;
        parsecmdline(c.args);
        EXPECT_EQ(snapshot(), want) << "arguments: " << args;
    }
}

TEST_F(Cmdline, ModeSwitchesStartFromTheDefaults) {
    cfg::win = 0;
    screendepth = 16;
    usedirectx = 0;
    parsecmdline({});
    EXPECT_EQ(cfg::win, 1);
    EXPECT_EQ(screendepth, 32);
    EXPECT_EQ(usedirectx, 1);
}

// A folder of its own for tests that write files or change the working folder.
class CmdlineFolder : public testing::TempFolder {
  protected:
    void SetUp() override {
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        resetprocess();
    }
    void TearDown() override {
        std::filesystem::current_path(old);
        resetprocess();
    }
    std::filesystem::path old;
};

TEST_F(CmdlineFolder, PathChangesTheWorkingFolder) {
    std::filesystem::create_directories(dir + "/my game");
    parsecmdline({"-path", dir + "/my?game"});
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir + "/my game"));
    // A folder that does not exist changes nothing.
    parsecmdline({"-path", dir + "/missing"});
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir + "/my game"));
}

TEST_F(CmdlineFolder, VersionFileIsKeptCurrent) {
    // Without the folder nothing can be written, and that is no error.
    writeversion();
    EXPECT_EQ(files::filetype("sys/core/version.cfg"), files::nofile);

    ASSERT_TRUE(files::createfolder("sys/core", true));
    writeversion();
    std::string data;
    ASSERT_TRUE(files::readfile("sys/core/version.cfg", data));
    EXPECT_EQ(data, "b 0.1.2.0\r\n");

    // An old version is replaced; a current one is left alone.
    ASSERT_TRUE(files::writefile("sys/core/version.cfg", "b 0.1.1.9\r\nmore\r\n"));
    writeversion();
    ASSERT_TRUE(files::readfile("sys/core/version.cfg", data));
    EXPECT_EQ(data, "b 0.1.2.0\r\n");
    ASSERT_TRUE(files::writefile("sys/core/version.cfg", "b 0.1.2.0\nkept"));
    writeversion();
    ASSERT_TRUE(files::readfile("sys/core/version.cfg", data));
    EXPECT_EQ(data, "b 0.1.2.0\nkept");

    // Always below the working folder, whatever the settings folder is.
    ASSERT_TRUE(files::deletefile("sys/core/version.cfg"));
    parsecmdline({"-sys", "other"});
    writeversion();
    EXPECT_EQ(files::filetype("sys/core/version.cfg"), files::isfile);
    EXPECT_EQ(files::filetype("other/core/version.cfg"), files::nofile);
}

TEST_F(Cmdline, StartActionsStartAServer) {
    parsecmdline({"-map", "de_dust", "-name", "My?Server", "-pw", "pw", "-rcon", "r", "-port", "40000",
                  "-maxplayers", "12", "-lua", "a.lua"});
    startactions();
    EXPECT_EQ(cfg::sv_map[0], "de_dust");
    EXPECT_EQ(cfg::sv_name[0], "My Server");
    EXPECT_EQ(cfg::sv_password[0], "pw");
    EXPECT_EQ(cfg::sv_rcon[0], "r");
    EXPECT_EQ(cfg::sv_hostport[0], 40000);
    EXPECT_EQ(cfg::sv_maxplayers[0], 12);
    EXPECT_EQ(cfg::mp_luaserver, "a.lua");
    // The server start puts them in force; there is no such map, so the
    // program stays in the menu and hosts nothing.
    EXPECT_EQ(cfg::sv_map[1], "de_dust");
    EXPECT_EQ(cfg::sv_name[1], "My Server");
    EXPECT_EQ(gamestate, gs_menu);
    EXPECT_EQ(hosting, 0);
}

TEST_F(Cmdline, StartActionsIgnoreNumbersOutOfRange) {
    const struct {
        const char* maxplayers;
        const char* port;
        int wantmax;
        int wantport;
    } cases[] = {
        {"40", "0", 0, 0},          {"0", "-5", 0, 0}, {"1", "1", 1, 1},
        {"32", "65535", 32, 65535}, {"33", "x", 0, 0}, {"x", "70000", 0, 65535},
    };
    for (const auto& c : cases) {
        resetprocess();
        parsecmdline({"-maxplayers", c.maxplayers, "-port", c.port});
        startactions();
        EXPECT_EQ(cfg::sv_maxplayers[0], c.wantmax) << c.maxplayers;
        EXPECT_EQ(cfg::sv_hostport[0], c.wantport) << c.port;
    }
}

TEST_F(Cmdline, JoiningStartsNoServer) {
    parsecmdline({"-join", "10.0.0.1", "-map", "x", "-name", "n"});
    startactions();
    // The server options stay configured, but no server starts on the map.
    EXPECT_EQ(cfg::sv_name[0], "n");
    EXPECT_EQ(cfg::sv_map[0], "");
}

TEST_F(Cmdline, NoOptionsNoActions) {
    parsecmdline({"-nointro", "-w", "800"});
    startactions();
    EXPECT_EQ(cfg::sv_map[0], "");
    EXPECT_EQ(cfg::sv_maxplayers[0], 0);
}

TEST_F(Cmdline, DriverFallsBackOnceForAMissingFullScreenMode) {
    // Windowed: the driver asked for, no mode check.
    parsecmdline({"-gl", "-w", "0"});
    choosedriver();
    EXPECT_EQ(usedirectx, 0);
    EXPECT_EQ(gfx::driver(), 1);
    parsecmdline({"-w", "0"});
    choosedriver();
    EXPECT_EQ(usedirectx, 1);
    EXPECT_EQ(gfx::driver(), 0);
    // Full screen in a mode that exists keeps the driver.
    resetprocess();
    parsecmdline({"-full", "-gl"});
    choosedriver();
    EXPECT_EQ(usedirectx, 0);
    EXPECT_EQ(gfx::driver(), 1);
    // Full screen in a mode that does not exist (no display has a width of 0): the other driver, once.
    parsecmdline({"-full", "-w", "0"});
    choosedriver();
    EXPECT_EQ(usedirectx, 0);
    EXPECT_EQ(gfx::driver(), 1);
    parsecmdline({"-full", "-gl", "-w", "0"});
    choosedriver();
    EXPECT_EQ(usedirectx, 1);
    EXPECT_EQ(gfx::driver(), 0);
}

// A full screen that fails falls back to a window first; a size no window
// can take ends the program with the window's error.
TEST_F(CmdlineDeathTest, MissingFullScreenModeEndsWithTheModeError) {
    parsecmdline({"-full", "-16bit", "-w", "0", "-h", "777"});
    EXPECT_EXIT(opengraphics(), ::testing::ExitedWithCode(1), "Graphics Mode Error:\ninvalid window size 0x777");
}

TEST_F(CmdlineDeathTest, AWindowOfNoSizeEndsWithAGraphicsError) {
    parsecmdline({"-w", "x"});
    EXPECT_EXIT(opengraphics(), ::testing::ExitedWithCode(1), "Graphics Mode Error:");
}

TEST_F(CmdlineFolder, SoundDriverComesFromConfig) {
    langtexts[183] = "Default";
    cfg::sounddriver = "";
    ASSERT_TRUE(files::createfolder("sys"));
    // An unknown driver changes nothing.
    ASSERT_TRUE(files::writefile("sys/config.cfg", "name Player\r\nsounddriver No Such Driver\r\n"));
    readsounddriver();
    EXPECT_EQ(cfg::sounddriver, "");
    // The default entry is stored as it is.
    ASSERT_TRUE(files::writefile("sys/config.cfg", "sounddriver Default  \r\n"));
    readsounddriver();
    EXPECT_EQ(cfg::sounddriver, "Default");
    // A driver the audio layer has; the last valid line wins.
    ASSERT_TRUE(
        files::writefile("sys/config.cfg", "sounddriver Null\r\nsounddriver dummy\r\nsounddriver nope\r\n"));
    readsounddriver();
    EXPECT_EQ(cfg::sounddriver, "dummy");
    // The settings folder of the command line is the one read.
    parsecmdline({"-sys", "other"});
    readsounddriver();
    EXPECT_EQ(cfg::sounddriver, "dummy");
}

// The install-folder check runs in a child process, because a "no" ends it;
// a death test's child starts afresh, so it inherits no graphics state of the
// tests before it.
TEST_F(CmdlineDeathTest, CheckInstallAsksOnlyForMatchingFolders) {
    // The test program's folder, as the check sees it.
    const std::string here = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    std::string windows = here;
    for (char& c : windows)
        if (c == '/') c = '\\';
    const std::string drive = windows.substr(0, 4);
    const struct {
        const char* programfiles; // null: unset
        const char* tmp;
        int status; // 42: the program went on
    } cases[] = {
        // Unset and empty variables match nothing; the program goes on.
        {nullptr, nullptr, 42},
        {"", "", 42},
        {"/nonexistent/programs", "/nonexistent/tmp", 42},
        // A matching folder asks; without a display the answer is no and the program ends.
        {here.c_str(), nullptr, 0},
        {nullptr, "/", 0},
        {drive.c_str(), nullptr, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                if (c.programfiles)
                    setenv("PROGRAMFILES", c.programfiles, 1);
                else
                    unsetenv("PROGRAMFILES");
                if (c.tmp)
                    setenv("TMP", c.tmp, 1);
                else
                    unsetenv("TMP");
                setenv("SDL_VIDEODRIVER", "offscreen", 1);
                checkinstall();
                std::_Exit(42);
            },
            ::testing::ExitedWithCode(c.status), "")
            << (c.programfiles ? c.programfiles : "(unset)") << " " << (c.tmp ? c.tmp : "(unset)");
    }
}

} // namespace
} // namespace fw
