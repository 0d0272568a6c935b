// The server browser's widget under real input and frames: the sort
// headers, a click that selects and a second one that joins, the context
// menu of a row on each tab, a selection that leaves the shown list, the
// Internet tab without a master, the Enter address box, and the friends
// list's clicks.
#include "support/guidriver.h"
#include "support/program.h"
#include "support/tempfolder.h"

#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/cmdline.h"
#include "core/lang.h"
#include "core/settings.h"
#include "gui/menuwindows.h"
#include "gui/msgbox.h"
#include "gui/popups.h"
#include "gui/textinput.h"
#include "gui/widgets.h"
#include "net/lan.h"
#include "net/netstate.h"
#include "online/browsermenu.h"
#include "online/friendslist.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "platform/files.h"
#include "platform/sock.h"

#include <unistd.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

class BrowserWidget : public GuiDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiDriver::SetUp());
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(folder.path().c_str()), 0);
        files::createfolder("sys");
        for (size_t i = 0; i < langtexts.size(); ++i) langtexts[i] = std::string("T").append(itos(int64_t(i)));
        test_lantarget(sock::loopback, freeport());
        cfg::filter_online = 0;
        buildmenus();
        serverlistwin->open(0, 1);
        serverlistwin->x = 10;
        serverlistwin->y = 10;
        for (int i = 0; i < 3; ++i) {
            const Tsvref sv = Tsv::add(sock::loopback, 40000 + i, serverlist.lists[sl_online], 1);
            sv->name = std::string(1, char('a' + i));
        }
        serverlist.update();
    }
    void TearDown() override {
        GuiDriver::TearDown();
        EXPECT_EQ(::chdir(oldcwd), 0);
    }
    // The browser lies at (26, 60); its rows start at 80, 15 pixels each.
    static int rowy(int n) { return 80 + 15 * n + 7; }

    TempDir folder;
    char oldcwd[4096] = {};
};

TEST_F(BrowserWidget, HeaderClicksChooseTheSortAndItsDirection) {
    const struct {
        const char* what;
        int x;
        int sort, sortdir;
    } clicks[] = {
        {"ping, the current sort: the other way", 26 + 545, sls_ping, 1},
        {"ping again: back", 26 + 545, sls_ping, 0},
        {"the mode icon starts best last", 26 + 44, sls_mode, 1},
        {"name", 26 + 60, sls_name, 0},
        {"name again", 26 + 60, sls_name, 1},
        {"players", 26 + 490, sls_players, 0},
        {"the password icon", 26 + 5, sls_pw, 0},
    };
    for (const auto& c : clicks) {
        click(c.x, 70);
        EXPECT_EQ(serverlist.sort, c.sort) << c.what;
        EXPECT_EQ(serverlist.sortdir, c.sortdir) << c.what;
    }
    // Sorted by name, best last: c, b, a.
    ASSERT_EQ(serverlist.list.size(), 3u);
    click(26 + 60, 70);
    click(26 + 60, 70);
    EXPECT_EQ(serverlist.list[0]->name, "c");
}

TEST_F(BrowserWidget, AClickSelectsAndASecondOneOnTheSelectedRowJoins) {
    click(100, rowy(1));
    EXPECT_EQ(serverlist.sel_port, 40001);
    EXPECT_EQ(serverip, 0u);
    click(100, rowy(2));
    EXPECT_EQ(serverlist.sel_port, 40002);
    EXPECT_EQ(serverip, 0u) << "another row only selects";
    joinpassword = "old";
    click(100, rowy(2));
    EXPECT_EQ(serverip, sock::loopback);
    EXPECT_EQ(serverport, 40002);
    EXPECT_EQ(joinpassword, "");
    // The join recorded the server as recently joined.
    ASSERT_FALSE(serverlist.lists[sl_recent].empty());
    EXPECT_EQ(serverlist.lists[sl_recent][0]->port, 40002);
}

TEST_F(BrowserWidget, TheContextMenuOfARowOnEachTab) {
    const std::vector<std::string> common = {"T106", "", "T195", "", "T196"};
    const auto entries = [&common](const char* fav, bool recent) {
        std::vector<std::string> e = common;
        e.insert(e.end(), {fav, "T215", "T216"});
        if (recent) e.insert(e.end(), {"", "T217"});
        return e;
    };
    click(100, rowy(0), 2);
    ASSERT_TRUE(Tgui_cm::getcm());
    EXPECT_EQ(Tgui_cm::getcm()->button, entries("T108", false));
    EXPECT_EQ(serverlist.sel_port, 40000) << "a right click selects too";
    clearpopups();
    // A favourite offers its removal, on any tab.
    serverlist.lists[sl_favourites].push_back(serverlist.lists[sl_online][0]);
    click(100, rowy(0), 2);
    EXPECT_EQ(Tgui_cm::getcm()->button, entries("T214", false));
    clearpopups();
    serverlist.lists[sl_recent].push_back(serverlist.lists[sl_online][1]);
    serverlisttabs->sel = sl_recent;
    serverlist.update();
    click(100, rowy(0), 2);
    EXPECT_EQ(Tgui_cm::getcm()->button, entries("T108", true));
}

TEST_F(BrowserWidget, ASelectionTheShownListNoLongerHoldsIsDropped) {
    click(100, rowy(0));
    ASSERT_EQ(serverlist.sel_port, 40000);
    frame();
    EXPECT_EQ(serverlist.sel_port, 40000);
    cfg::filter_name.assign(1, 'b');
    serverlist.update();
    frame();
    EXPECT_EQ(serverlist.sel_ip, 0u);
    EXPECT_EQ(serverlist.sel_port, 0);
}

// The Internet tab without a master, as shipped: it waits five seconds for
// the list, then shows the cached list, or says there is none, and the
// spinner stops.
TEST_F(BrowserWidget, TheInternetTabWithoutAMasterEndsItsWait) {
    const struct {
        const char* what;
        bool cache;
        int nocache;
        size_t shown;
        const char* first;
    } cases[] = {
        {"no cache file", false, 0, 0, "No online server list"},
        {"a cache file", true, 0, 2, ""},
        {"a cache file, -nocache", true, 1, 0, "No online server list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(vorxip, 0u);
        files::createfolder(sysfolder + "/core", true);
        files::deletefile(sysfolder + "/core/svl.cache");
        if (c.cache) {
            ASSERT_TRUE(files::writefile(sysfolder + "/core/svl.cache",
                                         std::string("// Serverlist cached\r\n"
                                                     "\x01\x00\x00\x0A\x63\x90"
                                                     "\x02\x00\x00\x0A\xD2\x04",
                                                     22 + 12)));
        }
        nocache = c.nocache;
        serverlist.lists[sl_online].clear();
        vorxlistreceived = 0;
        cachewait = -1;
        serverlist.update();
        frames(10);
        EXPECT_EQ(serverlist.emptystatus(sl_online).first, "Loading Serverlist");
        EXPECT_TRUE(serverlist.emptystatus(sl_online).spinner);
        frames(6 * 50 + 25); // six and a half seconds
        EXPECT_EQ(serverlist.list.size(), c.shown);
        if (c.shown == 0) {
            const Slstatus st = serverlist.emptystatus(sl_online);
            EXPECT_EQ(st.first, c.first);
            EXPECT_EQ(st.second, "No master server is set up.");
            EXPECT_FALSE(st.spinner);
            const int rot = serverlist.loading_rot;
            frames(5);
            EXPECT_EQ(serverlist.loading_rot, rot) << "the spinner stands";
        }
    }
    // Cached servers all filtered out: the hidden count, as for a list
    // that arrived.
    Tsv::add(0x0A000001, 36963, serverlist.lists[sl_online], 1);
    cfg::filter_name = "nothing like it";
    serverlist.update();
    ASSERT_TRUE(serverlist.list.empty());
    EXPECT_EQ(serverlist.emptystatus(sl_online).first, "T865");
    nocache = 0;
}

// The Enter address box starts empty each time it opens; an address that
// names no server a join can reach is refused with its reason, before any
// join and without an entry in the recently joined list.
TEST_F(BrowserWidget, TheEnterAddressBoxRefusesWhatNamesNoServer) {
    // The browser's Enter address button, as the menu carries out its click.
    const auto openbox = [] {
        ASSERT_TRUE(browserclick(serverlistconnectbutton));
        ASSERT_TRUE(connectwin && connectwin->visible == 1);
    };
    openbox();
    connectaddress->txt = "127.0.0.1:369";
    connectwin->close(1);
    frames(30);
    openbox();
    EXPECT_EQ(connectaddress->txt, "") << "the last address is not kept";

    const struct {
        const char* typed;
        const char* why;
    } bad[] = {
        {"127.0.0.1:369127.0.0.1:369", "'369127.0.0.1:369' is no port: a port is a number from 1 to 65535."},
        {"127.0.0.1:0", "'0' is no port: a port is a number from 1 to 65535."},
        {"127.0.0.1:65536", "'65536' is no port: a port is a number from 1 to 65535."},
        {"127.0.0.1:", "'' is no port: a port is a number from 1 to 65535."},
        {"", "Please enter the server's address as host or host:port."},
        {"  :36963", "Please enter the server's address as host or host:port."},
        {"0.0.0.0:36963", "The server '0.0.0.0' was not found."},
        {"255.255.255.255", "The server '255.255.255.255' was not found."},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.typed);
        connectaddress->txt = b.typed;
        ASSERT_TRUE(browserclick(connectjoinbutton));
        EXPECT_EQ(serverip, 0u);
        ASSERT_TRUE(msgboxwin && msgboxwin->visible == 1);
        EXPECT_EQ(msgboxlines, std::vector<std::string>{color_red + b.why});
        EXPECT_EQ(connectwin->visible, 1) << "the box stays for a better address";
        msgboxwin->close(1);
        frames(30);
    }
    EXPECT_TRUE(serverlist.lists[sl_recent].empty());
    std::string recent;
    files::readfile(sysfolder + "/recentlyjoined.lst", recent);
    EXPECT_EQ(instr(recent, "127.0.0.1"), 0);
    // A sound address joins, and is remembered.
    connectaddress->txt = " 127.0.0.1:40007 ";
    ASSERT_TRUE(browserclick(connectjoinbutton));
    EXPECT_EQ(serverip, sock::loopback);
    EXPECT_EQ(serverport, 40007);
    ASSERT_FALSE(serverlist.lists[sl_recent].empty());
    EXPECT_EQ(serverlist.lists[sl_recent][0]->port, 40007);
}

// The friends list takes presses, not held buttons: holding the left
// button selects the friend and joins nobody, and holding the right one
// opens one context menu.
TEST_F(BrowserWidget, TheFriendsListTakesPressesNotHeldButtons) {
    langtexts[218] = "Join friend";
    langtexts[219] = "Show profile";
    vorxstate = 1;
    friendslist.loaded = 1;
    auto f = friendslist.addfriend("morpheus", 3);
    f->online = 1;
    f->playing = 1;
    f->ip = sock::loopback;
    f->port = 40005;
    serverlistwin->close(1);
    friendswin->open(0, 1);
    frames(30);
    moveto(540, 47); // the first row
    press(2);
    frame();
    ASSERT_EQ(guipopups.size(), 1u);
    const auto menu = Tgui_cm::getcm();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->button, (std::vector<std::string>{"Join friend", "", "Show profile"}));
    EXPECT_EQ(friendslist.sel, f) << "a right press selects";
    frames(5);
    EXPECT_EQ(guipopups.size(), 1u) << "one menu while the button is held";
    EXPECT_EQ(Tgui_cm::getcm(), menu);
    release(2);
    frame();
    clearpopups();
    friendslist.sel.reset();
    frames(2);

    press(1);
    frames(5);
    EXPECT_EQ(friendslist.sel, f);
    EXPECT_EQ(serverip, 0u) << "a held button joins nobody";
    release(1);
    frame();
    // A second press on the selected friend joins his server.
    press(1);
    frame();
    release(1);
    frame();
    EXPECT_EQ(serverip, sock::loopback);
    EXPECT_EQ(serverport, 40005);
}

} // namespace
} // namespace fw::testing
