// The join dialog of the real program in a real X window (a virtual X
// server of the test's own, the screen read back with xwd): a client that
// joins a server with a password shows the dialog's password page, and
// the screen shows it as its reference tests/data/screenshots/
// join_realwindow_password.png (the window's area). The capture is kept as
// screenshots/join/realwindow_password.png in the build folder for a look.
#include "support/joinsession.h"
#include "support/program.h"
#include "support/screencompare.h"
#include "support/xserver.h"

#include "base/text.h"
#include "platform/pixmap.h"

#include <gtest/gtest.h>

#include <string>

namespace fw::testing {
namespace {

// The part of a picture at (x, y), w x h.
Pixmap cut(const Pixmap& pm, int x, int y, int w, int h) {
    Pixmap part(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) part.set(i, j, pm.get(x + i, y + j));
    return part;
}

TEST(JoinDialogRealWindow, ThePasswordPageAsThePlayerSeesIt) {
    Xserver x;
    std::string why;
    if (!x.start(640, 480, why)) GTEST_SKIP() << why;

    const int port = freeport();
    Program host, client;
    scriptfor(host, "ingame\nconsole echo host ready\n");
    ASSERT_TRUE(starthost(host, "cs_harbor", port, {"sv_password letmein"})) << host.log();
    ASSERT_TRUE(host.waitfor("\nhost ready", 60000)) << host.log();

    onxserver(client, x);
    // Once the menu's fade is over, the program's own screenshot of the
    // page; the script goes on once its file is there.
    scriptfor(client, "joinpage 1\n"
                      "frame 150\n"
                      "console screenshot\n"
                      "file screens/menu_00000.png\n"
                      "console echo dialog shown\n"
                      "file go_quit\n"
                      "quit\n");
    ASSERT_TRUE(startclient(client, "Visitor", "127.0.0.1:" + itos(port), {"screen_format 1"}, 0));
    ASSERT_TRUE(client.waitfor("dialog shown", 120000)) << client.output() << host.log();

    const Pixmap screen = captureandquit(x, client, "join", "realwindow_password.png");
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(screen.height, 480);
    // What the X server shows is the frame the program drew, and the join
    // window (150, 170, 350 x 200) is the password page.
    ASSERT_NO_FATAL_FAILURE(expectshowsdrawn(screen, client, 640 * 480 / 200));
    EXPECT_TRUE(matchesreference(cut(screen, 150, 170, 350, 200), "join_realwindow_password"));
    host.stop();
}

} // namespace
} // namespace fw::testing
