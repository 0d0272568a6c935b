// A real X window for tests of the real program: a virtual X server (Xvfb)
// of the test's own, the screen captured with xwd and read back through
// support/xwd.h, and the capture kept beside the build for a look.
//
//   Xserver x;
//   std::string why;
//   if (!x.start(640, 480, why)) GTEST_SKIP() << why;
//   program.setenv("SDL_VIDEODRIVER", "x11");
//   program.setenv("DISPLAY", x.display());
//   ...
//   const Pixmap screen = capture(x, program.at("screen.xwd"));
//   keep(screen, "menus", "realwindow.png");
#pragma once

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
#include <system_error>
#include <vector>

namespace fw::testing {

// The full path of program `name` found on PATH, "" when there is none.
inline std::string onpath(const std::string& name) {
    namespace fs = std::filesystem;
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
        if (!Process::start(
                exe, {"-displayfd", "1", "-screen", "0", itos(w) + "x" + itos(h) + "x24", "-nolisten", "tcp"},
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
inline Pixmap capture(Xserver& x, const std::string& file) {
    namespace fs = std::filesystem;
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

// Saves `pm` as screenshots/`folder`/`name` in the build folder for a look.
inline void keep(const Pixmap& pm, const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path out = fs::path(FW_RUN_DIR).parent_path() / "screenshots" / folder;
    std::error_code ec;
    fs::create_directories(out, ec);
    EXPECT_TRUE(savepng(pm, (out / name).string(), 1)) << (out / name);
}

// The SDL X11 driver's environment for `p` on the display of `x`.
inline void onxserver(Program& p, const Xserver& x) {
    p.drawpictures();
    p.setenv("SDL_VIDEODRIVER", "x11");
    p.setenv("DISPLAY", x.display());
    // SDL's X11 driver brings D-Bus, whose leaks at exit are the system's;
    // ./test.sh names the suppressions for every run, a bare run gets them here.
    if (!std::getenv("LSAN_OPTIONS"))
        p.setenv("LSAN_OPTIONS", "suppressions=" FW_SOURCE_DIR "/scripts/lsan.supp:print_suppressions=0");
}

// How many pixels of the rectangle (x, y, w, h) lie within `tolerance` of
// the colour r, g, b on each channel.
inline int pixelsnear(const Pixmap& pm, int x, int y, int w, int h, int r, int g, int b, int tolerance) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const uint32_t c = pm.get(i, j);
            if (std::abs(int(c >> 16 & 0xFF) - r) <= tolerance &&
                std::abs(int(c >> 8 & 0xFF) - g) <= tolerance && std::abs(int(c & 0xFF) - b) <= tolerance)
                ++n;
        }
    return n;
}

// The pixels of `a` and `b` (the same size) that differ by more than 8 on
// some channel: drivers round blends a little differently.
inline int differing(const Pixmap& a, const Pixmap& b) {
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

// The one screenshot the program wrote into `folder`, read back; an empty
// pixmap with `why` set when there is not exactly one or it does not load.
inline Pixmap onlyscreenshot(const std::string& folder, std::string& why) {
    std::vector<std::string> shots;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(folder, ec)) shots.push_back(f.path().string());
    if (shots.size() != 1) {
        why = itos(int(shots.size())) + " screenshots in " + folder;
        return {};
    }
    return loadpixmap(shots[0], &why);
}

// Checks that `screen`, what the X server showed, is the 640 x 480 frame
// program `p` drew: its one screenshot in its folder "screens", with at most
// `most` pixels differing.
inline void expectshowsdrawn(const Pixmap& screen, Program& p, int most) {
    std::string reason;
    const Pixmap drawn = onlyscreenshot(p.at("screens"), reason);
    ASSERT_EQ(drawn.width, 640) << reason << p.output();
    ASSERT_EQ(drawn.height, 480) << reason;
    EXPECT_LE(differing(screen, drawn), most);
}

// Captures the screen while program `p` waits for the file "go_quit", then
// lets it quit and checks that it ended well; the capture is kept as
// `folder`/`name` beside the build.
inline Pixmap captureandquit(Xserver& x, Program& p, const std::string& folder, const std::string& name) {
    const Pixmap screen = capture(x, p.at("screen.xwd"));
    p.put("go_quit", "");
    const Exit e = p.wait(60000);
    EXPECT_EQ(e.code, 0) << p.output();
    EXPECT_FALSE(sanitizerreport(p.output())) << p.output();
    if (!screen.empty()) keep(screen, folder, name);
    return screen;
}

} // namespace fw::testing
