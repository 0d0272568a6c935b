// The real program in a real X window: a virtual X server (Xvfb) on a
// display it chooses itself, the program on SDL's X11 driver, and what the
// screen shows read back with xwd. After the fade the screen shows the
// menu's title and buttons, and it is the frame the program drew. The
// capture is saved as screenshots/menus/realwindow.png in the build folder
// for a look.
#include "support/joinsession.h"
#include "support/program.h"
#include "support/tempfolder.h"
#include "support/xserver.h"

#include "base/text.h"
#include "platform/pixmap.h"

#include <gtest/gtest.h>

#include <string>

namespace fw::testing {
namespace {

TEST(MenuRealWindow, TheScreenShowsTheMenuAfterItsFade) {
    Xserver x;
    std::string why;
    if (!x.start(640, 480, why)) GTEST_SKIP() << why;

    Program p;
    onxserver(p, x);
    p.autoexec({"screen_format 1"});
    // The fade takes about 67 frames; the program's own screenshot of a
    // later frame is what the screen must show. The script goes on once the
    // screenshot's file is there, however long the frames take.
    scriptfor(p, "menu\n"
                 "frame 150\n"
                 "console screenshot\n"
                 "file screens/menu_00000.png\n"
                 "console echo menu shown\n"
                 "file go_quit\n"
                 "quit\n");
    ASSERT_TRUE(p.start({"-nointro", "-offline"})) << p.output();
    ASSERT_TRUE(p.waitfor("menu shown", 120000)) << p.output();

    const Pixmap screen = captureandquit(x, p, "menus", "realwindow.png");
    ASSERT_FALSE(screen.empty());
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
    ASSERT_NO_FATAL_FAILURE(expectshowsdrawn(screen, p, 640 * 480 / 200));
}

} // namespace
} // namespace fw::testing
