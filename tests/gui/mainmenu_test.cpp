// The main menu screen under real input and real frames: the fade that
// keeps the buttons deaf, the column of buttons with the windows they open
// or raise, the friends pulse, the quit question and its answer, and what
// the menu windows' widgets do when clicked or answered.
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/command.h"
#include "core/console.h"
#include "core/lang.h"
#include "core/settings.h"
#include "editor/editor.h"
#include "gui/menu.h"
#include "gui/menuwindows.h"
#include "gui/msgbox.h"
#include "gui/optionswindow.h"
#include "gui/popups.h"
#include "gui/serveroptionswindow.h"
#include "gui/tooltip.h"
#include "net/joinstate.h"
#include "net/lan.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/udpcon.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "platform/files.h"
#include "platform/sock.h"
#include "support/calllog.h"
#include "support/guidriver.h"
#include "support/tempfolder.h"
#include "support/program.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace fw {
namespace {

using lines = std::vector<std::string>;

// The buttons of the column: x 15, each line's y; clicked a little inside.
constexpr int columnx = 20;
constexpr int consoley = 190, serveroptionsy = 230, serverlisty = 250, friendsy = 290, ircy = 310,
              optionsy = 350, editory = 370, helpy = 390, quity = 445;

// Until the console builds its window, one where it places it, with its
// input line.
void buildmissing() {
    if (coninput) return;
    auto con = Tgui_win::Create("console", 200, 10, 550, 450);
    coninput = Tgui_in::Create(con.get(), 16, 414, 518, 20);
}

class MenuScreen : public testing::GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        // Every entry names itself, so that what the screen shows and which
        // box is open can be told apart; lists get three items.
        for (size_t i = 0; i < langtexts.size(); ++i) langtexts[i] = std::string("T").append(itos(int64_t(i)));
        for (int i : {10, 23}) langtexts[size_t(i)] = "T" + itos(i) + "a|T" + itos(i) + "b";
        for (int i : {111, 113, 116, 118, 120, 124}) langtexts[size_t(i)] = "a|b|c";
        frametime = 1.0f;
        cfg::localport = 0; // the browser's socket on a free port
        // The browser's LAN search asks a loopback port, never the network's
        // broadcast address.
        test_lantarget(sock::loopback, testing::freeport());
        initgamemodes();
        initconsolewindow();
        buildmenus();
        buildmissing();
        ASSERT_TRUE(helpwin && serverlistwin && connectwin && filterwin && joinwin && friendswin && ircwin &&
                    newswin && updatewin && downloadswin && serverinfowin && optionswin && serveroptionswin)
            << "the menu windows are built";
        ASSERT_TRUE(coninput && coninput->parent) << "the console window is built";
        test_quitexit = [this](int status) { exits.push_back(status); };
        sys::test_setlauncher([this](const std::vector<std::string>& args) {
            opened.push_back(args.back());
            return true;
        });
        calllog::lines.clear();
        menufade = 2.0f;
        // The browser's lists and the settings files go to sys/ of a folder
        // of the test's own.
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(folder.path().c_str()), 0);
        files::createfolder("sys");
    }
    void TearDown() override {
        GuiDriver::TearDown();
        EXPECT_EQ(::chdir(oldcwd), 0);
    }
    testing::TempDir folder;
    char oldcwd[4096] = {};
    static std::string file(const std::string& path) {
        std::string data;
        files::readfile(path, data);
        return data;
    }

    // One frame of the program in the menu, as the main loop runs it.
    void menuframe() {
        clock += 20;
        sys::test_setclock(clock);
        framebegin();
        gfx::setorigin(0, 0);
        gfx::setviewport(0, 0, 640, 480);
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
        mainmenu();
    }
    void menuframes(int n) {
        for (int i = 0; i < n; ++i) menuframe();
    }
    // Press in one frame, release in the next.
    void menuclick(int x, int y) {
        moveto(x, y);
        press();
        menuframe();
        release();
        menuframe();
    }
    // A widget clicked in the middle, its window opened and in front first.
    void clickwidget(const std::shared_ptr<Tgui>& widget) {
        ASSERT_TRUE(widget);
        auto* win = static_cast<Tgui_win*>(widget->parent);
        ASSERT_TRUE(win);
        if (win->visible == 0) win->open(0, 1);
        win->tofront();
        menuclick(widget->screenx() + widget->w / 2, widget->screeny() + widget->h / 2);
    }
    // Enter in an input that has the keyboard.
    void enterin(const std::shared_ptr<Tgui_in>& input, const std::string& text) {
        clickwidget(input);
        input->txt = text;
        tap(SDL_SCANCODE_RETURN, SDLK_RETURN);
        menuframe();
    }
    static Tgui_win* consolewindow() { return static_cast<Tgui_win*>(coninput->parent); }
    // The calls noted so far, then forgotten.
    static lines calls() {
        lines out(calllog::lines.begin(), calllog::lines.end());
        calllog::lines.clear();
        return out;
    }
    static lines callsnamed(const std::string& prefix) {
        lines out;
        for (const std::string& l : calls())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // Windows titled `title` that are open.
    static int openwindowstitled(const std::string& title) {
        int n = 0;
        for (const auto& w : guiwindows)
            if (w->visible == 1 && w->title == title) ++n;
        return n;
    }
    void closeallwindows() {
        Tgui_win::closeall();
        menuframe();
    }

    std::vector<int> exits;
    lines opened;
};

// ---- The fade and what blocks the buttons ---------------------------------------

TEST_F(MenuScreen, NothingReactsBeforeTheFadeIsComplete) {
    menufade = 0;
    moveto(columnx, optionsy + 5);
    int frames = 0;
    // A click in every frame: the buttons see the fade of their frame.
    while (frames < 100) {
        press();
        release();
        menuframe();
        ++frames;
        if (menufade == 2.0f) break;
        ASSERT_EQ(optionswin->visible, 0) << "after " << frames << " frames";
        ASSERT_EQ(tooltipshow, 0);
    }
    EXPECT_EQ(menufade, 2.0f);
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 70);
    // In the frame it is complete, the same place answers.
    EXPECT_EQ(tooltipshow, 1);
    EXPECT_EQ(tooltip, "T15");
    EXPECT_EQ(tooltipx, columnx + 15);
    EXPECT_EQ(tooltipy, optionsy + 10);
    EXPECT_EQ(optionswin->visible, 1);
}

TEST_F(MenuScreen, AModalOrCoveringWindowBlocksTheButtons) {
    struct Case {
        const char* what;
        std::function<void()> setup;
    };
    std::shared_ptr<Tgui_win> cover = Tgui_win::Create("cover", 0, optionsy - 20, 200, 60);
    const Case cases[] = {
        {"the message box", [] { msgbox("Box", {"modal"}, "OK", ""); }},
        {"a window over the column", [&] { cover->open(0, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeallwindows();
        c.setup();
        moveto(columnx, optionsy + 5);
        press();
        release();
        menuframe();
        EXPECT_EQ(tooltipshow, 0);
        EXPECT_EQ(optionswin->visible, 0);
    }
}

// ---- The screen -------------------------------------------------------------------

// Whether a pixel of the rectangle has exactly this colour.
bool hascolour(const Pixmap& p, uint32_t colour) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if ((p.get(x, y) & 0xFFFFFF) == colour) return true;
    return false;
}

TEST_F(MenuScreen, TheTitleFadesInAfterTheBackground) {
    struct Case {
        float fade;
        bool shown;
    };
    const Case cases[] = {{1.0f, false}, {2.0f, true}};
    moveto(600, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fade);
        menufade = c.fade;
        menuframe();
        EXPECT_EQ(hascolour(shot(15, 120, 120, 18), 0xDCDC00), c.shown);
        EXPECT_EQ(hascolour(shot(15, 138, 120, 22), 0xFFFF00), c.shown);
    }
}

TEST_F(MenuScreen, TheVersionTellsItselfInFullAtTheCorner) {
    langtexts[25] = "Version $1";
    moveto(600, 470);
    menuframes(2);
    EXPECT_EQ(tooltipshow, 1);
    EXPECT_EQ(tooltip, "Version Beta 0.1.2.0");
    EXPECT_EQ(tooltipx, 600);
    EXPECT_EQ(tooltipy, 450);
    // A window over the corner keeps it quiet.
    std::shared_ptr<Tgui_win> cover = Tgui_win::Create("cover", 560, 440, 80, 40);
    cover->open(0, 1);
    moveto(610, 470);
    menuframes(2);
    EXPECT_EQ(tooltipshow, 0);
}

TEST_F(MenuScreen, AClickOnTheOverlaysPlaceTogglesItUnlessAWindowLiesThere) {
    menuclick(400, 260);
    EXPECT_EQ(menusquint, 1);
    menuclick(460, 300);
    EXPECT_EQ(menusquint, 0);
    menuclick(461, 300);
    EXPECT_EQ(menusquint, 0);
    std::shared_ptr<Tgui_win> cover = Tgui_win::Create("cover", 350, 240, 150, 80);
    cover->open(0, 1);
    menuclick(400, 260);
    EXPECT_EQ(menusquint, 0);
}

// ---- The column of buttons ------------------------------------------------------------

TEST_F(MenuScreen, EachButtonOpensItsWindowInPlaceOrRaisesIt) {
    struct Case {
        const char* what;
        int y;
        std::function<Tgui_win*()> win;
        float x, wy;                                  // where it opens
        std::function<std::shared_ptr<Tgui>()> focus; // the input given the keyboard, or none
    };
    const Case cases[] = {
        {"console", consoley, [] { return consolewindow(); }, 5, 5, [] { return std::shared_ptr<Tgui>(coninput); }},
        {"server options", serveroptionsy, [] { return serveroptionswin.get(); }, 200, 10, nullptr},
        {"server list", serverlisty, [] { return serverlistwin.get(); }, 10, 10, nullptr},
        {"friends", friendsy, [] { return friendswin.get(); }, 77, 66, nullptr}, // where it was
        {"chat", ircy, [] { return ircwin.get(); }, 5, 5, [] { return std::shared_ptr<Tgui>(ircline); }},
        {"options", optionsy, [] { return optionswin.get(); }, 200, 10, nullptr},
        {"help", helpy, [] { return helpwin.get(); }, 200, 10, nullptr},
    };
    std::shared_ptr<Tgui_win> other = Tgui_win::Create("other", 500, 400, 50, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeallwindows();
        Tgui_win* win = c.win();
        win->x = 77;
        win->y = 66;
        calls();
        menuclick(columnx, c.y + 5);
        EXPECT_EQ(win->visible, 1);
        EXPECT_EQ(frontwindow(), win);
        EXPECT_EQ(win->x, c.x);
        EXPECT_EQ(win->y, c.wy);
        if (c.focus) {
            EXPECT_EQ(guifocus, c.focus());
        }
        const lines opencalls = calls();
        // Open, moved off the column and behind another window: raised where it is.
        win->x = 300;
        win->y = 100;
        other->open(0, 1);
        setguievent(nullptr);
        menuclick(columnx, c.y + 5);
        EXPECT_EQ(frontwindow(), win);
        EXPECT_EQ(win->x, 300.0f);
        EXPECT_EQ(win->y, 100.0f);
        if (c.focus) {
            EXPECT_EQ(guifocus, c.focus());
        }
        // What the button does besides its window, the same either way.
        EXPECT_EQ(calls(), opencalls);
        if (std::string(c.what) == "server list") {
            // The lists are asked for anew: every tab refreshes.
            EXPECT_EQ(serverlist.resetdone, 1);
            EXPECT_EQ(serverlist.state, (std::array<int, 4>{1, 1, 1, 0}));
        }
    }
}

TEST_F(MenuScreen, TheOfferOfANewerVersionFollowsTheServerButtons) {
    for (int need : {0, 1}) {
        for (int y : {serveroptionsy, serverlisty}) {
            SCOPED_TRACE(itos(need) + " " + itos(y));
            closeallwindows();
            vorxneedupdate = need;
            calls();
            menuclick(columnx, y + 5);
            ASSERT_TRUE(updatewin);
            EXPECT_EQ(updatewin->visible, need);
        }
    }
}

TEST_F(MenuScreen, TheEditorButtonStartsANewMap) {
    // The editor's tileset is read from the run folder; nothing may be
    // written there, so the log (where entering the editor says that its
    // settings file is missing) stays off meanwhile.
    char old[4096] = {};
    ASSERT_EQ(::getcwd(old, sizeof old), old);
    ASSERT_EQ(::chdir(FW_RUN_DIR), 0);
    const int logging = cfg::debuglog;
    cfg::debuglog = 0;
    menuclick(columnx, editory + 5);
    cfg::debuglog = logging;
    EXPECT_EQ(::chdir(old), 0);
    EXPECT_EQ(gamestate, gs_editor);
    EXPECT_EQ(mapwidth, 49);
    EXPECT_EQ(mapheight, 49);
    EXPECT_EQ(tileset, "fwndnorm.bmp");
    EXPECT_EQ(sidebarwin.visible, 1);
}

TEST_F(MenuScreen, TheFriendsButtonPulsesAndTellsOfUnreadMessagesOnOpening) {
    // The caption's colour: 255, |sin(clockms / 3 degrees)| x 255, 0.
    struct Case {
        int unread;
        int32_t degrees;
        uint32_t colour; // a pixel of the caption drawn fully
    };
    const Case cases[] = {{1, 90, 0xFFFF00}, {1, 180, 0xFF0000}, {1, 30, 0xFF7F00}, {0, 90, 0x969696}};
    moveto(600, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(itos(c.unread) + " " + itos(c.degrees));
        vorxunread = c.unread;
        clock = 3 * (360 * 100 + c.degrees) - 20;
        menuframe();
        const Pixmap caption = shot(15, friendsy, 40, 20);
        bool found = false;
        for (int y = 0; y < caption.height && !found; ++y)
            for (int x = 0; x < caption.width && !found; ++x) found = (caption.get(x, y) & 0xFFFFFF) == c.colour;
        EXPECT_TRUE(found);
    }
    moveto(columnx, friendsy + 5);
    vorxunread = 1;
    menuframe();
    EXPECT_EQ(tooltip, "T8");
    vorxunread = 0;
    menuframe();
    EXPECT_EQ(tooltip, "T11");

    // Opening with unread messages asks the box; raising does not.
    vorxunread = 1;
    menuclick(columnx, friendsy + 5);
    EXPECT_EQ(friendswin->visible, 1);
    ASSERT_TRUE(msgboxwin);
    EXPECT_EQ(msgboxwin->visible, 1);
    EXPECT_EQ(msgboxwin->title, "T9");
    EXPECT_EQ(msgboxlines, (lines{"T10a", "T10b"}));
    EXPECT_EQ(msgboxbtn1->title, "T26");
    EXPECT_EQ(msgboxbtn2->title, "T27");
    // Its first button opens the messages page and closes it.
    clickwidget(msgboxbtn1);
    EXPECT_EQ(msgboxwin->visible, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(left(opened[0], 8), "https://");
    menuclick(columnx, friendsy + 5);
    EXPECT_EQ(msgboxwin->visible, 0);
}

// ---- Quitting ---------------------------------------------------------------------

TEST_F(MenuScreen, TheQuitQuestionComesByButtonEscapeAndCloseRequestAsOneBox) {
    struct Case {
        const char* what;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"button", [this] { menuclick(columnx, quity + 5); }},
        {"Escape",
         [this] {
             tap(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
             menuframe();
         }},
        {"close request",
         [this] {
             SDL_Event e{};
             e.type = SDL_QUIT;
             SDL_PushEvent(&e);
             menuframe();
         }},
    };
    std::shared_ptr<Tgui_win> other = Tgui_win::Create("other", 500, 400, 50, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeallwindows();
        c.ask();
        ASSERT_TRUE(msgboxwin);
        EXPECT_EQ(msgboxwin->visible, 1);
        EXPECT_EQ(msgboxwin->title, "T22");
        EXPECT_EQ(msgboxlines, (lines{"T23a", "T23b"}));
        EXPECT_EQ(msgboxbtn1->title, "T24");
        EXPECT_EQ(msgboxbtn2->title, "T29");
        EXPECT_EQ(guimodal, msgboxwin);
        // Asked again by every way while open: the one box, in front.
        for (const Case& again : cases) again.ask();
        EXPECT_EQ(openwindowstitled("T22"), 1);
        EXPECT_EQ(frontwindow(), msgboxwin.get());
        EXPECT_TRUE(exits.empty());
    }
}

TEST_F(MenuScreen, YesLogsOutKeepsTheServerListAndEndsWithStatus0NoCloses) {
    masterseen = 1;
    Tsv::add(0x0A000001, 36963, serverlist.lists[sl_online], 1);
    menuclick(columnx, quity + 5);
    clickwidget(msgboxbtn2);
    EXPECT_EQ(msgboxwin->visible, 0);
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(calls().empty());

    menuclick(columnx, quity + 5);
    clickwidget(msgboxbtn1);
    EXPECT_EQ(exits, std::vector<int>{0});
    // The logout itself is the online client's (tests/online/vorx_test.cpp).
    EXPECT_EQ(file("sys/core/svl.cache").size(), file("sys/core/svl.cache").find('\n') + 1 + 6);
}

// ---- Clicks in the menu windows ----------------------------------------------------------

TEST_F(MenuScreen, ButtonsThatCloseTheirWindowOrOpenAWebPage) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Tgui>()> widget;
        std::function<Tgui_win*()> closes; // null: stays open
        bool webpage;
    };
    const Case cases[] = {
        {"help close", [] { return helpclosebutton; }, [] { return helpwin.get(); }, false},
        {"downloads close", [] { return downloadsclosebutton; }, [] { return downloadswin.get(); }, false},
        {"connect cancel", [] { return connectcancelbutton; }, [] { return connectwin.get(); }, false},
        {"filter cancel", [] { return filtercancelbutton; }, [] { return filterwin.get(); }, false},
        {"server info OK", [] { return serverinfookbutton; }, [] { return serverinfowin.get(); }, false},
        {"news close", [] { return newsclosebutton; }, [] { return newswin.get(); }, false},
        {"download page", [] { return updatedownloadbutton; }, nullptr, true},
        {"web site", [] { return newswebbutton; }, nullptr, true},
        {"friends page", [] { return friendswebbutton; }, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeallwindows();
        opened.clear();
        const std::shared_ptr<Tgui> w = c.widget();
        clickwidget(w);
        auto* win = static_cast<Tgui_win*>(w->parent);
        EXPECT_EQ(win->visible, c.closes ? 0 : 1);
        if (c.closes) {
            EXPECT_EQ(c.closes(), win);
        }
        ASSERT_EQ(opened.size(), c.webpage ? 1u : 0u);
        if (c.webpage) {
            EXPECT_EQ(left(opened[0], 8), "https://");
        }
    }
}

TEST_F(MenuScreen, ClosingTheServerListClosesItsConnectAndFilterWindows) {
    serverlistwin->open(0, 1);
    connectwin->open(0, 1);
    filterwin->open(0, 1);
    serverlistwin->tofront();
    // The close button sits at the title bar's right end.
    menuclick(int(serverlistwin->x) + serverlistwin->w - 26, int(serverlistwin->y) + 8);
    EXPECT_EQ(serverlistwin->visible, 0);
    EXPECT_EQ(connectwin->visible, 0);
    EXPECT_EQ(filterwin->visible, 0);
}

TEST_F(MenuScreen, TheServerListTabsReadTheirListsAgain) {
    files::writefile("sys/favorites.lst", "10.0.0.2:1\r\n");
    files::writefile("sys/recentlyjoined.lst", "10.0.0.3:1\r\n");
    Tsv::add(0x0A000001, 1, serverlist.lists[sl_online], 1);
    cfg::filter_online = 0;
    serverlistwin->open(0, 1);
    for (int tab : {0, 2, 3}) {
        SCOPED_TRACE(tab);
        // The tabs' widths follow their texts: walk along the bar until the
        // press chooses the tab.
        serverlisttabs->sel = tab == 0 ? 1 : 0;
        serverlist.update();
        for (int x = serverlisttabs->screenx() + 5; x < 600 && serverlisttabs->sel != tab; x += 8)
            menuclick(x, serverlisttabs->screeny() + 10);
        ASSERT_EQ(serverlisttabs->sel, tab);
        // The shown list is the tab's, read from its file.
        ASSERT_EQ(serverlist.list.size(), 1u);
        EXPECT_EQ(serverlist.list[0]->ip, 0x0A000001u + uint32_t(tab == 0 ? 0 : tab - 1));
    }
}

TEST_F(MenuScreen, RefreshEmptiesTheOnlineAndLanListsAndAsksTheOthersAgainSpreadOut) {
    cfg::menu_svreqdelay = 100;
    // The clock has wrapped: the first request is due 3 s before it.
    clock = INT32_MIN + 1000;
    auto fill = [](int tab) {
        serverlist.lists[size_t(tab)].clear();
        for (int i = 0; i < 3; ++i) Tsv::add(uint32_t(0x0A000001 + i), 36963, serverlist.lists[size_t(tab)], 1);
    };
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        fill(tab);
        serverlist.state[size_t(tab)] = tab == 3 ? 2 : 0;
        serverlisttabs->sel = tab;
        // The refresh button follows the shown tab from the next frame on: the
        // tab before, stopped while it counted down, left it disabled.
        serverlistwin->open(0, 1);
        menuframe();
        vorxlistreceived = 1;
        vorxlistcountdown = 4;
        cachewait = 3;
        lanfound = 1;
        lancountdown = 4;
        calls();
        clickwidget(serverlistrefreshbutton);
        EXPECT_EQ(serverlist.state[size_t(tab)], 1);
        EXPECT_EQ(serverlist.refresh[size_t(tab)], 15);
        const auto& list = serverlist.lists[size_t(tab)];
        const lines noted = calls();
        if (tab <= 1) {
            EXPECT_TRUE(list.empty());
            EXPECT_TRUE(noted.empty());
            EXPECT_EQ(vorxlistreceived, tab == 0 ? 0 : 1);
            EXPECT_EQ(vorxlistcountdown, tab == 0 ? 0 : 4);
            EXPECT_EQ(cachewait, tab == 0 ? -1 : 3);
            EXPECT_EQ(lanfound, tab == 1 ? 0 : 1);
            EXPECT_EQ(lancountdown, tab == 1 ? 0 : 4);
        } else {
            ASSERT_EQ(list.size(), 3u);
            EXPECT_TRUE(noted.empty());
            for (size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(list[k]->pingt, clockadd(clockms, -3000 + int32_t(k) * 100)) << k;
                EXPECT_EQ(list[k]->pingc, 2) << "one more ping";
                EXPECT_EQ(list[k]->inforeqs, 0) << "the details asked anew";
            }
            EXPECT_GT(list[0]->pingt, 0) << "3 s before a wrapped clock lies before the wrap";
        }
        // A second press stops the refresh and touches nothing.
        clickwidget(serverlistrefreshbutton);
        EXPECT_EQ(serverlist.state[size_t(tab)], 2);
        EXPECT_TRUE(calls().empty());
    }
}

TEST_F(MenuScreen, TheFilterAndConnectWindowsOpenBesideTheServerList) {
    serverlistwin->open(0, 1);
    serverlistwin->x = 40;
    serverlistwin->y = 20;
    cfg::filter_online = 1;
    cfg::filter_mode = 2;
    cfg::filter_name = "dust";
    cfg::filter_map = "de_";
    clickwidget(serverlistfilterbutton);
    EXPECT_EQ(filterwin->visible, 1);
    EXPECT_EQ(filterwin->x, 35.0f);
    EXPECT_EQ(filterwin->y, 90.0f);
    EXPECT_EQ(filtercombos[0]->selid(), 1);
    EXPECT_EQ(filtercombos[8]->selid(), 2);
    EXPECT_EQ(filtername->txt, "dust");
    EXPECT_EQ(filtermap->txt, "de_");

    serverlistwin->tofront();
    clickwidget(serverlistconnectbutton);
    EXPECT_EQ(connectwin->visible, 1);
    EXPECT_EQ(connectwin->x, 340.0f);
    EXPECT_EQ(connectwin->y, 320.0f);
    EXPECT_EQ(guifocus, std::shared_ptr<Tgui>(connectaddress));
}

TEST_F(MenuScreen, FilterOkSavesReadsAgainAndUpdatesTheList) {
    const Tsvref on = Tsv::add(0x0A000001, 1, serverlist.lists[sl_online], 1);
    const Tsvref off = Tsv::add(0x0A000002, 1, serverlist.lists[sl_online], 1);
    on->active = 1;
    on->version = 1;
    on->name = "open server";
    off->name = "an old one";
    clickwidget(serverlistfilterbutton);
    filtercombos[0]->setid(2);
    filtername->txt = "old";
    clickwidget(filterokbutton);
    EXPECT_EQ(filterwin->visible, 0);
    EXPECT_EQ(cfg::filter_online, 2);
    EXPECT_EQ(cfg::filter_name, "old");
    const std::string saved = file("sys/filters.cfg");
    EXPECT_NE(saved.find("\r\nfilter_online 2\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nfilter_name old\r\n"), std::string::npos) << saved;
    EXPECT_EQ(serverlist.list, std::vector<Tsvref>{off});
}

TEST_F(MenuScreen, JoiningTheSelectedOrATypedServer) {
    const int port = testing::freeport();
    // Nothing selected: nothing happens.
    clickwidget(serverlistjoinbutton);
    EXPECT_EQ(serverip, 0u);
    // The selection is a server the browser shows.
    cfg::filter_online = 0;
    Tsv::add(sock::loopback, port, serverlist.lists[sl_online], 1);
    serverlist.update();
    serverlist.sel_ip = sock::loopback;
    serverlist.sel_port = port;
    joinpassword = "old";
    clickwidget(serverlistjoinbutton);
    EXPECT_EQ(serverip, sock::loopback);
    EXPECT_EQ(serverport, port);
    EXPECT_EQ(guimodal, joinwin) << "the join dialog is open and modal";

    closeallwindows();
    serverip = 0;
    joinmode = 2;
    connectaddress->txt = "127.0.0.1:" + itos(port);
    connectfavorite->state = 1;
    calls();
    clickwidget(connectjoinbutton);
    EXPECT_EQ(serverip, sock::loopback);
    EXPECT_EQ(serverport, port);
    EXPECT_EQ(joinmode, 0);
    ASSERT_EQ(serverlist.lists[sl_favourites].size(), 1u);
    EXPECT_EQ(serverlist.lists[sl_favourites][0]->port, port);
    EXPECT_NE(file("sys/favorites.lst").find(std::string("127.0.0.1:").append(itos(port)).append("\r\n")),
              std::string::npos);
}

// ---- The join dialog -----------------------------------------------------------------------

TEST_F(MenuScreen, CancellingAJoinTellsTheServerOnlyWhenAConnectionExists) {
    sock::Udp server;
    ASSERT_TRUE(server.open(0, false, sock::loopback));
    ASSERT_GE(initudp(0), 0);
    for (bool connection : {true, false}) {
        SCOPED_TRACE(connection);
        closeallwindows();
        serverip = sock::loopback;
        serverport = server.localport();
        joinpassword = "pw";
        servername = "A server";
        joinmode = 1;
        if (connection) Tudp_con::Get(serverip, uint16_t(serverport), 1);
        joinwin->open(1, 1);
        calls();
        clickwidget(joincancel);
        EXPECT_EQ(serverip, 0u);
        EXPECT_EQ(serverport, 0);
        EXPECT_EQ(joinpassword, "");
        EXPECT_EQ(servername, "");
        EXPECT_EQ(joinmode, 0);
        EXPECT_EQ(joinwin->visible, 0);
        EXPECT_EQ(serverlistwin->visible, 1);
        EXPECT_TRUE(calls().empty());
        EXPECT_EQ(serverlist.resetdone, 1) << "the lists are asked for anew";
        if (connection) {
            udpupdate();
            ASSERT_TRUE(server.wait(5000));
            std::string d;
            uint32_t ip = 0;
            uint16_t from = 0;
            ASSERT_GT(server.recv(d, ip, from), 0);
            EXPECT_EQ(ip, sock::loopback);
            EXPECT_EQ(d.substr(d.size() - 2), std::string("\xFD\x09", 2));
            Tudp_con::Free(Tudp_con::Get(sock::loopback, server.localport(), 0).get());
        } else {
            // No connection was made for the leave: there is nothing to send it on.
            EXPECT_EQ(Tudp_con::Get(sock::loopback, server.localport(), 0), nullptr);
        }
    }
}

TEST_F(MenuScreen, TheJoinDialogsOkAnswersByItsPage) {
    struct Case {
        int menu, error, choice;
        int joinmode;   // after
        bool connects;  // else cancels
    };
    const Case cases[] = {
        {1, 0, 0, 0, true},   // the password asked
        {2, 11, 0, 1, true},  // map differs: a temporary copy
        {2, 11, 1, 2, true},  // map differs: overwrite
        {2, 11, 2, 0, false}, // map differs: refuse
        {2, 5, 0, 0, false},  // another error
        {0, 0, 0, 0, false},  // connecting: no OK to click
    };
    const int port = testing::freeport();
    for (const Case& c : cases) {
        SCOPED_TRACE(itos(c.menu) + " " + itos(c.error) + " " + itos(c.choice));
        closeallwindows();
        serverip = sock::loopback;
        serverport = port;
        joinmode = 0;
        joinpassword.clear();
        // The page as the join turns to it, which shows its widgets.
        if (c.menu == 1)
            joinstate.pwprompt();
        else if (c.menu == 2)
            joinstate.errorprompt(c.error);
        else
            joinstate.reset();
        joinchoice->sel = c.choice;
        joinpwinput->txt = "secret";
        joinwin->open(1, 1);
        calls();
        clickwidget(joinok);
        if (c.menu == 0) {
            // The click reaches nothing, and the join goes on.
            EXPECT_EQ(joinok->visible, 0);
            EXPECT_EQ(serverip, sock::loopback);
            EXPECT_EQ(joinwin->visible, 1);
        } else if (c.connects) {
            EXPECT_EQ(serverip, sock::loopback);
            EXPECT_EQ(joinmode, c.joinmode);
            if (c.menu == 1) {
                EXPECT_EQ(lastjoinpassword, "secret");
            }
        } else {
            EXPECT_EQ(serverip, 0u);
            EXPECT_EQ(joinwin->visible, 0);
        }
    }
}

TEST_F(MenuScreen, BeingSentToAnotherServerJoinsTheAddressAsGivenNotItsWrappedTail) {
    const int port = testing::freeport();
    // 127.0.0.1 written long enough to wrap in the box (leading zeros keep
    // each part's number), so that the last row is only its tail.
    const std::string zeros(20, '0');
    const std::string address = "127." + zeros + "." + zeros + "." + zeros + "1:" + itos(port);
    msgbox("T228", {"T689", address}, "T692", "T27");
    ASSERT_GT(msgboxtext->size(), 2) << "the address wraps";
    EXPECT_NE(trim(withoutcolor(msgboxtext->lines.back())), address);
    joinpassword = "old";
    joinmode = 2;
    clickwidget(msgboxbtn1);
    EXPECT_EQ(serverip, sock::loopback);
    EXPECT_EQ(serverport, port);
    EXPECT_EQ(joinpassword, "");
    EXPECT_EQ(joinmode, 0);
    EXPECT_EQ(msgboxwin->visible, 0);
    EXPECT_EQ(guimodal, joinwin) << "the join dialog is open and modal";
}

TEST_F(MenuScreen, ClearingTheRecentlyJoinedListAndOtherBoxes) {
    Tsv::add(sock::loopback, 36963, serverlist.lists[sl_recent], 1);
    msgbox("T179", {"clear?"}, "T24", "T29");
    clickwidget(msgboxbtn1);
    EXPECT_TRUE(serverlist.lists[sl_recent].empty());
    EXPECT_EQ(file("sys/recentlyjoined.lst").find("127.0.0.1"), std::string::npos);
    EXPECT_NE(file("sys/recentlyjoined.lst").find("Recently Joined"), std::string::npos);
    EXPECT_EQ(msgboxwin->visible, 0);

    msgbox("Some notice", {"text"}, "OK", "");
    clickwidget(msgboxbtn1);
    EXPECT_EQ(msgboxwin->visible, 0);
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(calls().empty());
}

// ---- Inputs, links, context menus ------------------------------------------------------------

TEST_F(MenuScreen, TheConsoleRunsItsLineKeepsItAndKeepsTheKeyboard) {
    consolewindow()->open(0, 1);
    enterin(coninput, "echo hello");
    EXPECT_EQ(coninput->txt, "");
    EXPECT_EQ(guifocus, std::shared_ptr<Tgui>(coninput));
    ASSERT_FALSE(conhistory.empty());
    EXPECT_EQ(conhistory.front(), "echo hello");
    ASSERT_FALSE(conlines.empty());
    EXPECT_NE(conlines.back().find("hello"), std::string::npos);
    // The history comes back with the arrow keys.
    tap(SDL_SCANCODE_UP, SDLK_UP);
    menuframe();
    EXPECT_EQ(coninput->txt, "echo hello");
}

TEST_F(MenuScreen, AConsoleCommandThatRebuildsTheConsoleLeavesTheNewInputReady) {
    // As `language` does: the window's input line is made anew while the
    // command runs.
    std::shared_ptr<Tgui_in> old = coninput;
    regcmd("rebuildinput", [](const std::string&) {
        Tgui* win = coninput->parent;
        coninput = Tgui_in::Create(win, 16, 414, 518, 20);
        coninput->txt = "fresh";
    });
    consolewindow()->open(0, 1);
    enterin(coninput, "rebuildinput");
    ASSERT_NE(coninput, old);
    EXPECT_EQ(conhistory.front(), "rebuildinput");
    EXPECT_EQ(coninput->txt, "");
    EXPECT_EQ(guifocus, std::shared_ptr<Tgui>(coninput));
}

TEST_F(MenuScreen, TheChatAndRemoteControlInputsSendTheirLine) {
    lines chatted;
    menuonline.chatinput = [&chatted](const std::string& text) { chatted.push_back(text); };
    enterin(ircline, "hi all");
    EXPECT_EQ(chatted, lines{"hi all"});
    EXPECT_EQ(ircline->txt, "");

    rconwin->open(0, 1);
    rconaddress->txt = "";
    rconpassword->txt = "pw";
    for (int i = 0; i < 40; ++i) rconoutput->addline("line " + itos(i));
    rconoutput->update();
    enterin(rconcommand, "status");
    EXPECT_EQ(rconcommand->txt, "");
    EXPECT_EQ(rconoutput->vscr->scr, rconoutput->vscr->maxscr);
}

TEST_F(MenuScreen, LinksOutsideTheHelpOpenInTheBrowser) {
    newswin->open(0, 1);
    newstext->clear();
    newstext->addline("\xBBhttps://www.example.invalid/news\xAB");
    menuframes(2);
    // The link is the text box's first row.
    menuclick(newstext->screenx() + 20, newstext->screeny() + 8);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://www.example.invalid/news");
}

TEST_F(MenuScreen, ALinkInTheHelpShowsATopicThereInsteadOfTheBrowser) {
    helpwin->open(0, 1);
    helptext->clear();
    helptext->addline("\xBBweapons\xAB");
    menuframes(2);
    menuclick(helptext->screenx() + 20, helptext->screeny() + 8);
    EXPECT_TRUE(opened.empty());
}

TEST_F(MenuScreen, AContextMenusChoiceGoesToTheServerListsActions) {
    serverlistwin->open(0, 1);
    serverlist.sel_ip = sock::loopback;
    serverlist.sel_port = 36963;
    const Tsvref listed = Tsv::add(serverlist.sel_ip, serverlist.sel_port, serverlist.lists[sl_lan], 1);
    const auto cm = Tgui_cm::Create(serverlistwin.get(), 300, 200, {"T108", "T214"});
    serverlisttabs->sel = sl_lan;
    serverlist.update();
    menuframe();
    // The first entry's row, a little inside the box.
    menuclick(int(cm->x) + 10, int(cm->y) + 8);
    EXPECT_EQ(serverlist.lists[sl_favourites], std::vector<Tsvref>{listed});
}

} // namespace
} // namespace fw
