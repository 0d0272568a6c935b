// The friends window as a player sees it: friends playing this game,
// another game, online and offline, the mouse on one playing this game with
// its tooltip, and the selected friend's band, compared with the reference
// tests/data/screenshots/friends_list.png; and the join and profile entries
// of its context menu. See tests/support/screencompare.h for the tolerance
// and FW_UPDATE_SCREENSHOTS.
#include "support/englishmenus.h"
#include "support/guidriver.h"
#include "support/memlink.h"
#include "support/screencompare.h"
#include "support/tempfolder.h"

#include "base/color.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "gui/menuwindows.h"
#include "gui/popups.h"
#include "net/network.h"
#include "net/udpcon.h"
#include "online/friendslist.h"
#include "online/vorx.h"
#include "platform/sock.h"

#include <algorithm>

namespace fw::testing {
namespace {

class FriendsWindow : public GuiDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(buildenglishmenus());
        friendswin->open(0, 1);
        vorxstate = 1;
        vorxuserid = 5;
        friendslist.loaded = 1;
        const struct {
            int id;
            const char* name;
            int online, playing;
            const char* ip;
            int port;
        } friends[] = {{3, "Morpheus", 1, 1, "10.0.0.9", 36963},
                       {4, "Tank", 1, 2, "", 0},
                       {6, "Dozer", 0, 0, "", 0},
                       {8, "Switch", 1, 0, "", 0},
                       {9, "Apoc", 1, 1, "10.0.0.12", 36964}};
        for (const auto& f : friends) {
            auto added = friendslist.addfriend(f.name, f.id);
            added->online = f.online;
            added->playing = f.playing;
            added->ip = f.ip[0] != 0 ? TNetwork::IntIP(f.ip) : 0;
            added->port = f.port;
        }
    }
    // The row of the n-th friend as drawn (0 the top one).
    static int rowy(int n) { return 32 + 30 * n + 15; }
};

TEST_F(FriendsWindow, LooksAsItsReference) {
    // The clock where the playing lines' pulse is at its brightest.
    clock = 450 * 5 - 20;
    moveto(500, rowy(0));
    press(1);
    frame();
    release(1);
    frame();
    ASSERT_TRUE(friendslist.sel);
    EXPECT_EQ(friendslist.sel->name, "Morpheus");
    // On a friend playing this game the tooltip names the server too; it
    // shows after the mouse rested.
    moveto(490, rowy(1));
    for (int k = 0; k < 40; ++k) frame();
    EXPECT_TRUE(matchesreference(shot(), "friends_list"));
}

TEST_F(FriendsWindow, TheContextMenuOffersJoinOnlyForThisGame) {
    const struct {
        int row;
        std::vector<std::string> entries;
    } rows[] = {{0, {langtexts[218], "", langtexts[219]}}, {2, {langtexts[219]}}, {4, {langtexts[219]}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        Tgui_win::closeall();
        friendswin->open(0, 1);
        moveto(500, rowy(r.row));
        press(2);
        frame();
        release(2);
        frame();
        const auto cm = Tgui_cm::getcm();
        ASSERT_TRUE(cm);
        EXPECT_EQ(cm->button, r.entries);
    }
}

// The start-up's wait for the master, with a window to take keys: a key
// cancels it at once.
class VorxStartWindow : public GuiDriver {};

TEST_F(VorxStartWindow, AKeyCancelsTheWaitForTheMaster) {
    TempDir temp;
    sysfolder = temp.path();
    temp.put("vorx.dat", "127.0.0.1\n36990\n\n");
    // No real socket: nothing is sent beyond the tests' own network.
    memnet net(3);
    udpstream = net.link(sock::loopback, 50001);
    ASSERT_TRUE(input::test_pushkey(input::key_escape, true));
    const size_t mark = conlines.size();
    const int32_t start = sys::millisecs();
    vorxstart();
    EXPECT_LT(sys::millisecs() - start, 100);
    const std::vector<std::string> lines(conlines.begin() + long(mark), conlines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        color_red + "V.O.R.X.: Transmission cancelled by user. Unable to check version/news"),
              lines.end());
}

} // namespace
} // namespace fw::testing
