// The real program hosting a shipped map in a real X window (a virtual X
// server on a display it chooses itself, SDL's X11 driver): its living
// player's HUD with the buy menu open, as the screen shows it, read back
// with xwd. The numbers stand in the bottom row where they belong, the buy
// page lies in its window at the top left, and the screen is the frame the
// program drew. The capture is saved as screenshots/hud/realwindow.png in
// the build folder for a look.
#include "support/joinsession.h"
#include "support/program.h"
#include "support/xserver.h"

#include "platform/pixmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

// How many pixels of the rectangle are tinted like the HUD's numbers: their
// images drawn in 150,150,0 with light blending over the view, so red and
// green rise together well above blue.
int hudyellow(const Pixmap& pm, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const uint32_t c = pm.get(i, j);
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            if (r >= 120 && g >= 120 && std::abs(r - g) <= 40 && b + 60 <= g) ++n;
        }
    return n;
}

TEST(HudRealWindow, TheLivingHudAndTheBuyMenuShowWhereTheyBelong) {
    Xserver x;
    std::string why;
    if (!x.start(640, 480, why)) GTEST_SKIP() << why;

    Program p;
    onxserver(p, x);
    std::vector<std::string> settings = {"screen_format 1", "mp_freezetime 0", "mp_hud 127", "bot_count 0"};
    // The program's own screenshot of the frame on screen is what the
    // capture must show; the buy menu opens through its console command.
    scriptfor(p, "ingame\n"
                 "team 1 0\n"
                 "alive\n"
                 "console buy\n"
                 "wait 20\n"
                 "console screenshot\n"
                 "wait 2\n"
                 "console echo hud shown\n"
                 "file go_quit\n"
                 "quit\n");
    ASSERT_TRUE(starthost(p, "de_foundry", freeport(), settings)) << p.output();
    ASSERT_TRUE(p.waitfor("hud shown", 120000)) << p.output();

    const Pixmap screen = captureandquit(x, p, "hud", "realwindow.png");
    ASSERT_FALSE(screen.empty());
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(screen.height, 480);

    // Health (29, 448), the clock (248 to 370) and the ammunition (501 to
    // 640) with the symbols beside them, in the HUD's 150,150,0, stay in the
    // bottom row below the menu window; the view above them holds none.
    EXPECT_GE(hudyellow(screen, 0, 445, 100, 35), 80) << "health";
    EXPECT_GE(hudyellow(screen, 245, 445, 130, 35), 80) << "clock";
    EXPECT_GE(hudyellow(screen, 495, 445, 145, 35), 80) << "ammunition";
    EXPECT_LE(hudyellow(screen, 380, 200, 220, 170), 20) << "the menu window's empty middle";

    // The buy menu's window from (20, 20): its rows' captions in 200,200,200
    // in the column at its left, none in its empty right part.
    EXPECT_GE(pixelsnear(screen, 36, 50, 240, 260, 200, 200, 200, 10), 300) << "the buy page's rows";
    EXPECT_LE(pixelsnear(screen, 380, 200, 220, 170, 200, 200, 200, 10), 10);

    // What the X server shows is the frame the program drew.
    ASSERT_NO_FATAL_FAILURE(expectshowsdrawn(screen, p, 640 * 480 / 100));
}

} // namespace
} // namespace fw::testing
