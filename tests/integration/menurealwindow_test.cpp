// The real program in a real X window: a virtual X server (Xvfb) on a
// display it chooses itself, the program on SDL's X11 driver, and what the
// screen shows read back with xwd. After the fade the screen shows the
// menu's title and buttons, and it is the frame the program drew. The
// capture is saved as screenshots/menus/realwindow.png in the build folder
// for a look.
#include "support/joinsession.h"
#include "support/program.h"
#include "support/tempfolder.h"
#include "support/xwd.h"

#include "base/text.h"
#include "platform/pixmap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

namespace fs = std::filesystem;

// The full path of program `name` found on PATH, "" when there is none.
std::string onpath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        const fs::path exe = fs::path(dir) / name;
        std::error_code ec;
        if (fs::is_regular_file(exe, ec) && ::access(exe.c_str(), X_OK) == 0) return exe.string();
    }
    return "";
}

// A virtual X server of the test's own. It picks a free display itself and
// writes its number to the file descriptor given with -displayfd, here its
// standard output, once clients can connect: no fixed display number, no
// race with other servers starting at the same time.
class Xserver : public Process {
  public:
    // Starts it with one screen of w x h at 24 bits; false with `why` set when
    // it cannot start. The root window keeps X's default pattern (no -br), so
    // a capture without the program's window never looks like a black frame.
    bool start(int w, int h, std::string& why) {
        const std::string exe = onpath("Xvfb");
        if (exe.empty()) {
            why = "Xvfb is not installed (scripts/setup.sh installs the package xvfb)";
            return false;
        }
        if (!Process::start(exe,
                            {"-displayfd", "1", "-screen", "0", itos(w) + "x" + itos(h) + "x24", "-nolisten", "tcp"},
                            dir.path())) {
            why = "Xvfb could not be run";
            return false;
        }
        const bool up = waituntil([this] { return !(number = displaynumber(output())).empty(); }, 20000);
        if (!up) why = "Xvfb did not start: " + output();
        return up;
    }
    // ":N", the value of DISPLAY for clients.
    std::string display() const { return ":" + number; }

  private:
    // The first line of `out` that is a number alone: what -displayfd wrote.
    static std::string displaynumber(const std::string& out) {
        std::stringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
        }
        return "";
    }

    TempDir dir;
    std::string number;
};

// Takes a picture of the whole screen of `x` with xwd and reads it; an empty
// picture with the test failed when that does not work.
Pixmap capture(Xserver& x, const std::string& file) {
    const std::string exe = onpath("xwd");
    if (exe.empty()) {
        ADD_FAILURE() << "xwd is not installed (scripts/setup.sh installs the package x11-apps)";
        return {};
    }
    Process xwd;
    xwd.setenv("DISPLAY", x.display());
    if (!xwd.start(exe, {"-root", "-silent", "-out", file}, fs::path(file).parent_path().string())) return {};
    const Exit e = xwd.wait(30000);
    if (e.code != 0) {
        ADD_FAILURE() << "xwd failed: " << xwd.output();
        return {};
    }
    std::string why;
    Pixmap pm = loadxwd(file, why);
    if (pm.empty()) ADD_FAILURE() << why;
    return pm;
}

// Saves `pm` under the build's screenshots/menus/ for a look.
void keep(const Pixmap& pm, const std::string& name) {
    const fs::path out = fs::path(FW_RUN_DIR).parent_path() / "screenshots" / "menus";
    std::error_code ec;
    fs::create_directories(out, ec);
    EXPECT_TRUE(savepng(pm, (out / name).string(), 1)) << (out / name);
}

// How many pixels of the rectangle (x, y, w, h) lie within `tolerance` of
// the colour r, g, b on each channel.
int pixelsnear(const Pixmap& pm, int x, int y, int w, int h, int r, int g, int b, int tolerance) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const uint32_t c = pm.get(i, j);
            if (std::abs(int(c >> 16 & 0xFF) - r) <= tolerance && std::abs(int(c >> 8 & 0xFF) - g) <= tolerance &&
                std::abs(int(c & 0xFF) - b) <= tolerance)
                ++n;
        }
    return n;
}

// The pixels of `a` and `b` (the same size) that differ by more than 8 on
// some channel: drivers round blends a little differently.
int differing(const Pixmap& a, const Pixmap& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint32_t p = a.get(x, y), q = b.get(x, y);
            for (int s : {0, 8, 16})
                if (std::abs(int(p >> s & 0xFF) - int(q >> s & 0xFF)) > 8) {
                    ++n;
                    break;
                }
        }
    return n;
}

TEST(MenuRealWindow, TheScreenShowsTheMenuAfterItsFade) {
    Xserver x;
    std::string why;
    if (!x.start(640, 480, why)) GTEST_SKIP() << why;

    Program p;
    p.setenv("SDL_VIDEODRIVER", "x11");
    p.setenv("DISPLAY", x.display());
    // SDL's X11 driver brings D-Bus, whose leaks at exit are the system's;
    // ./test.sh names the suppressions for every run, a bare run gets them here.
    if (!std::getenv("LSAN_OPTIONS"))
        p.setenv("LSAN_OPTIONS", "suppressions=" FW_SOURCE_DIR "/scripts/lsan.supp:print_suppressions=0");
    p.autoexec({"screen_format 1"});
    // The fade takes about 67 frames; the program's own screenshot of a
    // later frame is what the screen must show.
    scriptfor(p, "menu\n"
                 "frame 150\n"
                 "console screenshot\n"
                 "wait 2\n"
                 "console echo menu shown\n"
                 "file go_quit\n"
                 "quit\n");
    ASSERT_TRUE(p.start({"-nointro", "-offline"})) << p.output();
    ASSERT_TRUE(p.waitfor("menu shown", 120000)) << p.output();

    const Pixmap screen = capture(x, p.at("screen.xwd"));
    p.put("go_quit", "");
    const Exit e = p.wait(60000);
    EXPECT_EQ(e.code, 0) << p.output();
    EXPECT_FALSE(sanitizerreport(p.output())) << p.output();
    ASSERT_FALSE(screen.empty());
    keep(screen, "realwindow.png");
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(screen.height, 480);

    // The faded-in title: the maker's name in 220,220,0 over the product's
    // name in 255,255,0.
    EXPECT_GE(pixelsnear(screen, 15, 120, 110, 18, 220, 220, 0, 12), 20);
    EXPECT_GE(pixelsnear(screen, 15, 138, 110, 22, 255, 255, 0, 12), 40);
    EXPECT_EQ(pixelsnear(screen, 15, 120, 110, 18, 255, 255, 0, 12), 0);
    // The nine buttons in 150,150,150 at x 15, none hovered.
    for (int y : {190, 230, 250, 290, 310, 350, 370, 390, 445}) {
        SCOPED_TRACE(y);
        EXPECT_GE(pixelsnear(screen, 15, y, 100, 18, 150, 150, 150, 6), 15);
        EXPECT_EQ(pixelsnear(screen, 15, y, 100, 18, 200, 200, 200, 6), 0);
    }

    // What the X server shows is the frame the program drew.
    std::vector<std::string> shots;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(p.at("screens"), ec)) shots.push_back(f.path().string());
    ASSERT_EQ(shots.size(), 1u) << p.output();
    std::string reason;
    const Pixmap drawn = loadpixmap(shots[0], &reason);
    ASSERT_EQ(drawn.width, 640) << reason;
    ASSERT_EQ(drawn.height, 480) << reason;
    EXPECT_LE(differing(screen, drawn), 640 * 480 / 200);
}

} // namespace
} // namespace fw::testing
