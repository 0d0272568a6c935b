// The menus' small helpers: help pages and web topics, the online login box,
// the context menus' choices, the record of downloaded files with its
// window, and the start of the updater.
//
// Every test runs with a program folder of its own as the working folder,
// beside a folder "outside" that nothing may reach, with the English
// language texts of the run folder.
#include "base/color.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/media.h"
#include "gui/consolewindow.h"
#include "gui/menu.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "gui/msgbox.h"
#include "gui/optionswindow.h"
#include "gui/popups.h"
#include "gui/textbox.h"
#include "gui/textinput.h"
#include "gui/tooltip.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "net/netstate.h"
#include "net/network.h"
#include "online/browsermenu.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "support/guidriver.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using names = std::vector<std::string>;
namespace fs = std::filesystem;

class MenuHelpers : public GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        oldcwd = fs::current_path();
        fs::create_directories(temp.at("prog/sys/core"));
        fs::create_directories(temp.at("outside"));
        fs::current_path(temp.at("prog"));
        sysfolder = std::string(FW_RUN_DIR) + "/sys";
        ASSERT_EQ(loadlanguage("English"), 1);
        sysfolder = "sys";
        sys::test_setdatetime("13 Dec 2026", "12:00:00");
        buildmenus();
        buildconsolewindow();
        ASSERT_TRUE(helpwin && helptext && helpindexbutton && downloadswin && downloadslist && serverinfowin &&
                    serverinfotext && serverinfoplayers && rconwin);
    }
    void TearDown() override {
        fs::current_path(oldcwd);
        GuiDriver::TearDown();
    }

    // A file below the program folder (or "../outside/..."), with the folders on the way.
    std::string put(const std::string& rel, const std::string& bytes) const {
        return temp.put("prog/" + rel, bytes);
    }
    std::string contents(const std::string& rel) const {
        std::ifstream in(temp.at("prog/" + rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& rel) const { return fs::exists(fs::symlink_status(temp.at(rel))); }

    TempDir temp;
    fs::path oldcwd;
};

// ---- Help ---------------------------------------------------------------------

class MenuHelp : public MenuHelpers {
  protected:
    void SetUp() override {
        MenuHelpers::SetUp();
        put("help/index.txt", "the index\r\n\xBBHow To Play\xAB\r\n");
        put("help/serveroptions.txt", "hosting\r\n");
        put("help/vorx.txt", "the network\r\n");
        put("help/vorxdown.txt", "no answer\r\n");
        put("help/vorxloginstatus.txt", "the login\r\n");
        put("help/my topic.txt", "mine\r\n");
        put("help/empty.txt", "");
        put("secret.txt", "beside the help folder\r\n");
        temp.put("outside/secret.txt", "outside the program folder\r\n");
    }

    static names errorpage() {
        return {color_red + "Sorry, the requested help topic is not available!", "", "\xBBReturn\xAB"};
    }
};

// Each topic's title and page, the index button off only on the index, and
// the window open with the page from its top.
TEST_F(MenuHelp, TopicsShowTheirPagesOrTheErrorPage) {
    struct row {
        std::string topic;
        std::string title;
        std::string first; // the first line; "" for the error page
        int indexactive;
    };
    const std::string error = "Help - Error";
    const std::vector<row> rows = {
        {langtexts[35], "Help - Index", "the index", 0},
        {"Return", "Help - Index", "the index", 0},
        {"serveroptions", "Help - Server Options", "hosting", 1},
        {"Server Options", "Help - Server Options", "hosting", 1},
        {"VORX info", "Help - V.O.R.X.", "the network", 1},
        {"vorxdown", "V.O.R.X. - CONNECTION PROBLEMS", "no answer", 1},
        // An unlisted topic keeps the case it was given in its title.
        {"My Topic", "Help - My Topic", "mine", 1},
        // A scheme in capitals is no web address but a topic without a file.
        {"HTTP://x", error, "", 1},
        {"introduction", error, "", 1},
        {"missing", error, "", 1},
        {"empty", error, "", 1},
        // Link texts name files inside the help folder only.
        {"../secret", error, "", 1},
        {"../../outside/secret", error, "", 1},
        {temp.at("outside/secret"), error, "", 1},
        {"/secret", error, "", 1},
        {"", error, "", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.topic);
        helptext->clear();
        for (int i = 0; i < 40; ++i) helptext->addline("old");
        helptext->vscr->scr = 12;
        helpindexbutton->active = 1 - r.indexactive;
        helpwin->close(0);
        showhelp(r.topic);
        EXPECT_EQ(helpwin->title, r.title);
        if (r.first.empty()) {
            EXPECT_EQ(helptext->lines.back(), "\xBBReturn\xAB");
            std::string joined;
            for (const std::string& l : helptext->lines) {
                if (l.empty()) break;
                if (!joined.empty()) joined += ' ';
                ASSERT_EQ(l.rfind(color_red, 0), 0u) << l;
                joined += withoutcolor(l);
            }
            EXPECT_EQ(joined, "Sorry, the requested help topic is not available!");
        } else {
            ASSERT_FALSE(helptext->lines.empty());
            EXPECT_EQ(helptext->lines.front(), r.first);
        }
        EXPECT_EQ(helpindexbutton->active, r.indexactive);
        EXPECT_EQ(helptext->vscr->scr, 0);
        EXPECT_EQ(helpwin->visible, 1);
    }
}

// The two account topics open the options window in the help window's
// place (or alone), on the Net or the Player page, with the inputs to fill
// flashing.
TEST_F(MenuHelp, AccountTopicsOpenTheOptionsWindow) {
    struct row {
        std::string topic;
        bool helpopen;
        int page;
        std::vector<Tgui*> flashed;
    };
    const std::vector<row> rows = {
        {"Enter login data", true, 5, {optionsvorxuser.get(), optionsvorxpw.get()}},
        {"change your name", false, 0, {optionsname.get()}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.topic);
        optionswin->close(0);
        optionswin->x = 0;
        optionswin->y = 0;
        Tgui_fx::clear();
        helpwin->close(0);
        if (r.helpopen) showhelp("vorx");
        const std::string title = helpwin->title;
        showhelp(r.topic);
        EXPECT_EQ(helpwin->visible, 0);
        EXPECT_EQ(helpwin->title, title);
        EXPECT_EQ(optionswin->visible, 1);
        EXPECT_EQ(optionswin->x, 200.0f);
        EXPECT_EQ(optionswin->y, 10.0f);
        EXPECT_EQ(optionstabs->sel, r.page);
        std::vector<std::pair<float, float>> flashes, want;
        guifxlist.each([&](Tgui_fx& fx) {
            if (fx.typ == 5) flashes.emplace_back(fx.x, fx.y);
        });
        for (Tgui* input : r.flashed) {
            ASSERT_TRUE(input);
            want.emplace_back(optionswin->x + input->x, optionswin->y + input->y);
        }
        EXPECT_EQ(flashes, want);
    }
}

// A topic shown while the window is open, behind another, raises it where it
// stands; opening it by the login box's way moves a closed one first.
TEST_F(MenuHelp, TheWindowOpensWhereItStandsOrComesForward) {
    helpwin->x = 50;
    helpwin->y = 60;
    showhelp("vorx");
    auto other = Tgui_win::Create("other", 0, 0, 100, 100);
    other->open(0, 1);
    ASSERT_EQ(frontwindow(), other.get());
    showhelp("vorxdown");
    EXPECT_EQ(frontwindow(), helpwin.get());
    EXPECT_EQ(helpwin->x, 50.0f);
    EXPECT_EQ(helpwin->y, 60.0f);
    openhelpwindow(200, 10);
    EXPECT_EQ(helpwin->x, 50.0f); // open already: only raised
    helpwin->close(0);
    openhelpwindow(200, 10);
    EXPECT_EQ(helpwin->visible, 1);
    EXPECT_EQ(helpwin->x, 200.0f);
    EXPECT_EQ(helpwin->y, 10.0f);
}

// The error page's link leads back to the index, as a click reports it.
TEST_F(MenuHelp, TheErrorPageLinksToTheIndex) {
    showhelp("missing");
    frames(12);
    const int row = helptext->size() - 1;
    click(helptext->screenx() + 12, helptext->screeny() + row * 20 + 10);
    ASSERT_EQ(guilinktext, "Return");
    showhelp(guilinktext);
    EXPECT_EQ(helpwin->title, "Help - Index");
    EXPECT_EQ(helptext->lines.front(), "the index");
}

// Web topics go to the browser as one argument of the opener, http and
// https only; nothing else of the help window changes.
TEST_F(MenuHelp, WebTopicsGoToTheBrowser) {
    std::vector<names> launched;
    sys::test_setlauncher([&](const names& args) {
        launched.push_back(args);
        return true;
    });
    struct row {
        std::string topic;
        std::string opened; // "" when refused
    };
    const std::vector<row> rows = {
        {"http://example.invalid/a b", "http://example.invalid/a b"},
        {"https://example.invalid/x?y=1;rm -rf", "https://example.invalid/x?y=1;rm -rf"},
        {"www.example.invalid", "http://www.example.invalid"},
        {"ftp://example.invalid/file", ""},
        {"http:", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.topic);
        launched.clear();
        conlines.clear();
        helpwin->title = "unchanged";
        showhelp(r.topic);
        if (r.opened.empty()) {
            EXPECT_TRUE(launched.empty());
            ASSERT_FALSE(conlines.empty());
            EXPECT_EQ(conlines.back().rfind(color_red, 0), 0u);
        } else {
            EXPECT_EQ(launched, (std::vector<names>{{"xdg-open", r.opened}}));
        }
        EXPECT_EQ(helpwin->title, "unchanged");
        EXPECT_EQ(helpwin->visible, 0);
    }
}

// ---- The login box ----------------------------------------------------------------

class MenuLoginBox : public MenuHelpers {
  protected:
    struct drawn {
        int right = 0;            // the last lit column of the text, 0 for none
        int r = 0, g = 0, b = 0;  // the brightest level of each channel in the text
    };
    // The box drawn alone on black, its text's pixels measured.
    drawn draw() {
        gfx::setorigin(0, 0);
        gfx::setviewport(0, 0, 640, 480);
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
        loginstatusbox();
        const Pixmap p = gfx::grabpixmap(27, 158, 300, 20);
        drawn d;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint32_t c = p.get(x, y);
                const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                if (r > 0x30 || g > 0x30 || b > 0x30) d.right = std::max(d.right, 27 + x);
                d.r = std::max(d.r, r);
                d.g = std::max(d.g, g);
                d.b = std::max(d.b, b);
            }
        return d;
    }
    static int textright(const std::string& text) {
        gfx::setfont(fontsmall);
        return 27 + gfx::textwidth(text);
    }
};

// Each login state's text and colour, hovered or not, dimmed by the blink.
TEST_F(MenuLoginBox, StatesShowTheirTextAndColour) {
    struct row {
        const char* what;
        int state;
        bool credentials;
        uint32_t master;
        int blink;
        bool hover;
        std::string text;
        int r, g, b; // full levels expected: 255, 200 (hovered white-ish), 0
        bool half;
    };
    const std::vector<row> rows = {
        {"searching", 0, true, 0, 1, false, langtexts[186], 255, 255, 0, false},
        {"logging in", 0, true, 0x0100007F, 0, false, langtexts[187], 255, 255, 0, false},
        {"logging in, blink", 0, true, 0x0100007F, 1, false, langtexts[187], 255, 255, 0, true},
        {"no account", 0, false, 0x0100007F, 1, false, "-", 255, 255, 0, false},
        {"no account, hovered", 0, false, 0, 0, true, "-", 255, 255, 200, false},
        {"logged in", 1, true, 0x0100007F, 1, false, "Neo the Explorer", 0, 255, 0, false},
        {"logged in, hovered", 1, true, 0x0100007F, 0, true, "Neo the Explorer", 200, 255, 200, false},
        {"failed", 2, true, 0x0100007F, 0, false, langtexts[188], 255, 0, 0, false},
        {"failed, blink, hovered", 2, true, 0x0100007F, 1, true, langtexts[188], 255, 200, 200, true},
    };
    menufade = 2;
    vorxloggedinname = "Neo the Explorer";
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        vorxstate = r.state;
        cfg::vorx_user = r.credentials ? "neo" : "";
        cfg::vorx_pw = r.credentials ? "secret" : "";
        vorxip = r.master;
        caretblink = r.blink;
        mousex = 100;
        mousey = r.hover ? 170 : 300;
        mousedown[1] = 0;
        const drawn d = draw();
        EXPECT_NEAR(d.right, textright(r.text), 2);
        // Full levels come out near 255 or 200, half of them near half.
        const auto level = [&](int want, int got) {
            if (want == 0) {
                EXPECT_LT(got, 0x30);
            } else if (r.half) {
                EXPECT_LT(got, want * 6 / 10);
                EXPECT_GT(got, want * 3 / 10);
            } else {
                EXPECT_GT(got, want * 8 / 10);
                EXPECT_LE(got, want + 8);
            }
        };
        level(r.r, d.r);
        level(r.g, d.g);
        level(r.b, d.b);
        EXPECT_FLOAT_EQ(gfx::getalpha(), 1.0f);
    }
}

// The box reacts to the mouse at x 16 to 166, y 163 to 178 only where no
// window covers it: the tooltip names the account's id, a press opens the
// login help at (200, 10).
TEST_F(MenuLoginBox, HoverTooltipAndPress) {
    put("help/vorxloginstatus.txt", "how the login works\r\n");
    menufade = 2;
    struct row {
        int x, y, id;
        std::string tooltip; // "" for none
    };
    const std::string base = langline(185, {""});
    const std::vector<row> rows = {
        {16, 163, 0, base},
        {166, 178, 7, langline(185, {"| ID #7"})},
        {15, 170, 7, ""},
        {167, 170, 7, ""},
        {100, 162, 7, ""},
        {100, 179, 7, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        vorxuserid = r.id;
        tooltipshow = 0;
        tooltip.clear();
        mousex = r.x;
        mousey = r.y;
        mousedown[1] = 0;
        loginstatusbox();
        EXPECT_EQ(tooltipshow, r.tooltip.empty() ? 0 : 1);
        EXPECT_EQ(tooltip, r.tooltip);
    }
    EXPECT_EQ(base, "V.O.R.X. login status");

    // A window over the box takes the mouse.
    auto over = Tgui_win::Create("over", 10, 150, 200, 100);
    over->open(0, 1);
    tooltipshow = 0;
    mousex = 100;
    mousey = 170;
    mousedown[1] = 1;
    loginstatusbox();
    EXPECT_EQ(tooltipshow, 0);
    EXPECT_EQ(helpwin->visible, 0);
    over->close(0);

    helpwin->x = 5;
    loginstatusbox();
    EXPECT_EQ(tooltipshow, 1);
    EXPECT_EQ(helpwin->visible, 1);
    EXPECT_EQ(helpwin->x, 200.0f);
    EXPECT_EQ(helpwin->y, 10.0f);
    EXPECT_EQ(helpwin->title, "Help - V.O.R.X. Login Status");
    EXPECT_EQ(helptext->lines.front(), "how the login works");
    mousedown[1] = 0;
}

// ---- Context menus ----------------------------------------------------------------

class MenuServerListButtons : public MenuHelpers {
  protected:
    void SetUp() override {
        MenuHelpers::SetUp();
        win = Tgui_win::Create("widgets", 20, 20, 400, 300);
        box = Tgui_tb::Create(win.get(), 10, 30, 300, 100);
        box->addline("first");
        box->addline(color_red + "second");
        input = Tgui_in::Create(win.get(), 10, 150, 200, 20);
        password = Tgui_in::Create(win.get(), 10, 180, 200, 20);
        password->pw = 1;
        button = Tgui_btn::Create(win.get(), "button", 10, 210, 100, 20);
        win->open(0, 1);
    }
    std::shared_ptr<Tgui_win> win;
    std::shared_ptr<Tgui_tb> box;
    std::shared_ptr<Tgui_in> input, password;
    std::shared_ptr<Tgui_btn> button;
};

// 220 to 226 act on the widget the menu was opened on, and only when it is
// of their kind; a password input puts nothing on the clipboard.
TEST_F(MenuServerListButtons, TextEntriesActOnlyOnTheirKind) {
    ASSERT_TRUE(sys::setclipboard("before"));
    ASSERT_EQ(sys::getclipboard(), "before");
    enum { tb, in, pw, btn };
    struct row {
        int entry;
        int widget;
        std::string clipboard; // afterwards
        std::string txt;       // of the widget's input afterwards (input and password: "typed")
        int caret;             // afterwards; -1 unchanged
    };
    const std::vector<row> rows = {
        {220, tb, "second", "typed", -1},
        {221, tb, "first\r\nsecond\r\n", "typed", -1},
        {223, in, "before", "", 0},
        {224, in, "typed", "", 0},
        {225, in, "typed", "typed", 5},
        {226, in, "before", "before", 6},
        {224, pw, "before", "", 0},
        {225, pw, "before", "typed", 5},
        {226, pw, "before", "before", 6},
        // Not their kind: nothing happens.
        {220, in, "before", "typed", -1},
        {221, btn, "before", "typed", -1},
        {223, tb, "before", "typed", -1},
        {224, tb, "before", "typed", -1},
        {225, btn, "before", "typed", -1},
        {226, tb, "before", "typed", -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.entry) + " on " + std::to_string(r.widget));
        sys::setclipboard("before");
        input->txt = "typed";
        password->txt = "typed";
        caretpos = 2;
        guievent = guiev_none;
        std::shared_ptr<Tgui> target;
        switch (r.widget) {
        case tb: target = box; break;
        case in: target = input; break;
        case pw: target = password; break;
        default: target = button; break;
        }
        guifocus = nullptr;
        guilastfocus = target;
        cmopeny = box->screeny() + 25; // the second row
        serverlistbuttons(langtexts[r.entry]);
        EXPECT_EQ(sys::getclipboard(), r.clipboard);
        const auto& edited = r.widget == pw ? password : input;
        EXPECT_EQ(edited->txt, r.txt);
        if (r.caret < 0) {
            EXPECT_EQ(caretpos, 2);
            EXPECT_EQ(guievent, guiev_none);
            EXPECT_EQ(guifocus, nullptr);
        } else {
            EXPECT_EQ(caretpos, r.caret);
            EXPECT_EQ(guievent, guiev_edit);
            EXPECT_EQ(guifocus, target);
        }
    }
}

// 222 empties the console's lines and its box, whatever the menu was opened on.
TEST_F(MenuServerListButtons, ClearConsoleEmptiesTheConsoleBox) {
    ASSERT_TRUE(conbox);
    conmsg("a line");
    conbox->addline("a line");
    guilastfocus = button;
    serverlistbuttons(langtexts[222]);
    EXPECT_TRUE(conlines.empty());
    EXPECT_TRUE(conbox->lines.empty());
    EXPECT_EQ(conbox->vscr->maxscr, 0);
}

// The server information: the address always, the browser's details when it
// lists the server, the rest once the server answered a ping; a game mode
// outside 1 to 4 shows "???".
TEST_F(MenuServerListButtons, ServerInformationLines) {
    initgamemodes();
    const uint32_t ip = TNetwork::IntIP("10.0.0.5");
    struct row {
        const char* what;
        bool listed;
        int gotping;
        int gmode;
        names tail; // after address and port
    };
    const names details = {"Name: Alpha", "Map: de_fort", "Players: 3/16 (1 Bots)"};
    names pinged = details;
    for (const char* l : {"Ping: 42", "Password: Yes", "V.O.R.X. only: No", "Fog of war: On", "Friendly fire: Off",
                          "Scripts: Yes"})
        pinged.push_back(l);
    names mode0 = pinged, mode2 = pinged;
    mode0.push_back("Game mode: ???");
    mode2.push_back("Game mode: " + gmshortname[2]);
    const std::vector<row> rows = {
        {"unknown", false, 0, 0, {}},
        {"listed", true, 0, 0, details},
        {"answered, mode 0", true, 1, 0, mode0},
        {"answered, mode 2", true, 1, 2, mode2},
        {"answered, mode 5", true, 1, 5, mode0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        resetserverlist();
        if (r.listed) {
            auto sv = Tsv::add(ip, 36963, serverlist.lists[sl_favourites], 1);
            sv->name = "Alpha";
            sv->map = "de_fort";
            sv->pl = 3;
            sv->plmax = 16;
            sv->bots = 1;
            sv->gotping = r.gotping;
            sv->ping = 42;
            sv->pw = 1;
            sv->fog = 1;
            sv->lua = 1;
            sv->gmode = r.gmode;
        }
        serverlist.sel_ip = ip;
        serverlist.sel_port = 36963;
        serverinfoplayers->addline("an old player");
        serverinfowin->close(0);
        serverlistbuttons(langtexts[196]);
        names want = {"Address: 10.0.0.5", "Port: 36963"};
        want.insert(want.end(), r.tail.begin(), r.tail.end());
        EXPECT_EQ(names(serverinfotext->lines.begin(), serverinfotext->lines.end()), want);
        EXPECT_TRUE(serverinfoplayers->lines.empty());
        EXPECT_EQ(infoip, ip);
        EXPECT_EQ(infoport, 36963);
        EXPECT_EQ(serverinfowin->visible, 1);
    }
}

// The remote control window gets the selected server's address and empty
// fields; the browser's, the friends list's and the recent list's entries
// reach their owners.
TEST_F(MenuServerListButtons, BrowserAndFriendsEntries) {
    serverlist.sel_ip = TNetwork::IntIP("192.168.1.20");
    serverlist.sel_port = 40000;
    rconpassword->txt = "old";
    rconcommand->txt = "status";
    rconoutput->addline("old answer");
    serverlistbuttons(langtexts[195]);
    EXPECT_EQ(rconaddress->txt, "192.168.1.20:40000");
    EXPECT_EQ(rconpassword->txt, "");
    EXPECT_EQ(rconcommand->txt, "");
    EXPECT_TRUE(rconoutput->lines.empty());
    EXPECT_EQ(rconwin->visible, 1);

    // The favourites file goes to sys/ of a folder of the test's own.
    TempDir folder;
    char oldcwd[4096] = {};
    ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    files::createfolder("sys");
    const Tsvref listed = Tsv::add(serverlist.sel_ip, 40000, serverlist.lists[sl_online], 1);
    listed->name = "Alpha";
    serverlistbuttons(langtexts[108]);
    EXPECT_EQ(serverlist.lists[sl_favourites], std::vector<Tsvref>{listed});
    serverlistbuttons(langtexts[214]);
    EXPECT_TRUE(serverlist.lists[sl_favourites].empty());
    serverlistbuttons(langtexts[215]);
    EXPECT_EQ(sys::getclipboard(), "192.168.1.20:40000");
    serverlistbuttons(langtexts[216]);
    EXPECT_EQ(sys::getclipboard(), "Alpha 192.168.1.20:40000");
    listed->name.clear();
    serverlistbuttons(langtexts[216]);
    EXPECT_EQ(sys::getclipboard(), "FWND " + langtexts[281] + " 192.168.1.20:40000");
    EXPECT_EQ(::chdir(oldcwd), 0);
    calllog::lines.clear();
    serverlistbuttons("no such entry");
    serverlistbuttons("");
    EXPECT_TRUE(calllog::lines.empty());

    serverlistbuttons(langtexts[217]);
    ASSERT_TRUE(msgboxwin);
    EXPECT_EQ(msgboxwin->visible, 1);
    EXPECT_EQ(msgboxwin->title, langtexts[179]);
    EXPECT_EQ(msgboxbtn1->title, langtexts[28]);
    EXPECT_EQ(msgboxbtn2->title, langtexts[29]);
}

// Without a selected server the join entry does nothing.
TEST_F(MenuServerListButtons, JoinNeedsASelectedServer) {
    serverlist.sel_ip = 0;
    serverlist.sel_port = 36963;
    serverlistbuttons(langtexts[106]);
    EXPECT_EQ(serverip, 0u);
}

// A completion entry of the console completes the console's input line and
// gives it the keyboard with the caret at the end.
TEST_F(MenuServerListButtons, CompletionEntryCompletesTheConsoleInput) {
    ASSERT_TRUE(coninput);
    coninput->txt = "bind x sv_n";
    addpopup(std::make_shared<Tgui>());
    guievent = guiev_menu;
    serverlistbuttons("sv_name <name>\xA0");
    EXPECT_EQ(coninput->txt, "bind x sv_name ");
    EXPECT_EQ(guifocus, coninput);
    EXPECT_EQ(caretpos, 15);
    EXPECT_EQ(guievent, guiev_none);
    EXPECT_EQ(guipopups.size(), 0u);
}

// ---- Downloads -----------------------------------------------------------------

class MenuDownloads : public MenuHelpers {
  protected:
    static names listed() { return downloadslist->list; }
};

// Downloads are recorded with the day's date, listed from the file as they
// were added, and a second listing changes nothing.
TEST_F(MenuDownloads, RoundTrip) {
    put("maps/de_fort.map", "map");
    put("gfx/sprites/de_fort/crate.png", "png");
    downloadslist->sel = "x";
    downloadslist->vscr->scr = 3;
    adddownload("maps/de_fort.map");
    adddownload("gfx/sprites/de_fort/crate.png");
    const std::string file = "13 Dec 2026maps/de_fort.map\r\n13 Dec 2026gfx/sprites/de_fort/crate.png\r\n";
    EXPECT_EQ(contents("sys/core/dls.cache"), file);
    const names want = {"[13 Dec 2026] maps/de_fort.map", "[13 Dec 2026] gfx/sprites/de_fort/crate.png"};
    EXPECT_EQ(listed(), want);
    EXPECT_EQ(downloadslist->sel, "");
    EXPECT_EQ(downloadslist->vscr->scr, 0);
    EXPECT_EQ(downloadslist->vscr->maxscr, 2);

    downloadslist->list = {"stale"};
    listdownloads();
    EXPECT_EQ(listed(), want);
    EXPECT_EQ(contents("sys/core/dls.cache"), file);
    EXPECT_EQ(downloadswin->title, langtexts[177] + " (2)");
    EXPECT_EQ(downloadslist->vscr->maxscr, 2);
}

// The file is made when missing; without its folder the line still shows;
// a last line without its end keeps its own line.
TEST_F(MenuDownloads, AddingCreatesTheFileAndKeepsLinesApart) {
    put("maps/a.map", "a");
    put("maps/b.map", "b");
    adddownload("maps/a.map");
    EXPECT_EQ(contents("sys/core/dls.cache"), "13 Dec 2026maps/a.map\r\n");

    put("sys/core/dls.cache", "01 Jan 2026maps/a.map");
    adddownload("maps/b.map");
    EXPECT_EQ(contents("sys/core/dls.cache"), "01 Jan 2026maps/a.map\r\n13 Dec 2026maps/b.map\r\n");

    fs::remove_all(temp.at("prog/sys/core"));
    downloadslist->list.clear();
    adddownload("maps/a.map");
    adddownload("maps/b.map");
    EXPECT_FALSE(exists("prog/sys/core"));
    EXPECT_EQ(listed(), (names{"[13 Dec 2026] maps/a.map", "[13 Dec 2026] maps/b.map"}));
    // Listing without a file keeps what the list shows while its file is there.
    fs::remove(temp.at("prog/maps/b.map"));
    listdownloads();
    EXPECT_EQ(listed(), names{"[13 Dec 2026] maps/a.map"});
    EXPECT_EQ(downloadswin->title, langtexts[177] + " (1)");
}

// Lines of files that are gone, of folders and of no path at all are dropped
// from the list and from the file; a failed rewrite keeps the old file.
TEST_F(MenuDownloads, ListingPrunesLinesOfMissingFiles) {
    put("maps/kept.map", "k");
    fs::create_directories(temp.at("prog/gfx/folder"));
    const std::string file = "13 Dec 2026maps/kept.map\r\n"
                             "13 Dec 2026maps/gone.map\r\n"
                             "\r\n"
                             "13 Dec 2026\r\n"
                             "short\r\n"
                             "13 Dec 2026gfx/folder\r\n"
                             "02 Feb 2026MAPS/KEPT.MAP\n";
    put("sys/core/dls.cache", file);
    files::test_failnextwrite(files::Writefault::rename);
    listdownloads();
    const names want = {"[13 Dec 2026] maps/kept.map", "[02 Feb 2026] MAPS/KEPT.MAP"};
    EXPECT_EQ(listed(), want);
    EXPECT_EQ(contents("sys/core/dls.cache"), file);
    EXPECT_FALSE(exists("prog/sys/core/dls.cache.tmp"));
    listdownloads();
    EXPECT_EQ(listed(), want);
    EXPECT_EQ(contents("sys/core/dls.cache"), "13 Dec 2026maps/kept.map\r\n02 Feb 2026MAPS/KEPT.MAP\r\n");
    EXPECT_EQ(downloadswin->title, langtexts[177] + " (2)");
}

// Only paths inside the program folder are deleted: never "..", absolute
// paths, drive letters, or a path through a symbolic link.
TEST_F(MenuDownloads, DeletingStaysInsideTheProgramFolder) {
    temp.put("outside/victim.txt", "keep");
    temp.put("outside/folder/victim.txt", "keep");
    put("C:x", "keep");
    put("maps/own.map", "delete");
    fs::create_directory_symlink(temp.at("outside/folder"), temp.at("prog/maps/link"));
    std::string cache;
    for (const std::string& p : {std::string("../outside/victim.txt"), temp.at("outside/victim.txt"),
                                 std::string("C:x"), std::string("maps/link/victim.txt"),
                                 std::string("maps/../../outside/victim.txt"), std::string("maps/own.map")})
        cache += "13 Dec 2026" + p + "\r\n";
    put("sys/core/dls.cache", cache);
    listdownloads();
    ASSERT_EQ(listed().size(), 6u);
    deletedownloads(1);
    EXPECT_TRUE(exists("outside/victim.txt"));
    EXPECT_TRUE(exists("outside/folder/victim.txt"));
    EXPECT_TRUE(exists("outside/folder"));
    EXPECT_TRUE(exists("prog/C:x"));
    EXPECT_TRUE(exists("prog/maps/link"));
    EXPECT_FALSE(exists("prog/maps/own.map"));
    EXPECT_EQ(listed().size(), 5u);

    for (const std::string& line : names(listed())) {
        SCOPED_TRACE(line);
        downloadslist->sel = line;
        deletedownloads(0);
        EXPECT_TRUE(exists("outside/victim.txt"));
        EXPECT_TRUE(exists("outside/folder/victim.txt"));
        EXPECT_TRUE(exists("prog/C:x"));
    }
}

// A deleted file takes its folder along when that is left empty and lies
// below a top folder; top folders and the program folder stay.
TEST_F(MenuDownloads, EmptiedResourceFoldersGo) {
    put("gfx/sprites/de_fort/crate.png", "1");
    put("gfx/sprites/de_fort/barrel.png", "2");
    put("gfx/sprites/de_keep/wall.png", "3");
    put("maps/only.map", "4");
    put("readme.txt", "5");
    put("sfx/boom.wav", "6");
    put("sys/core/dls.cache", "13 Dec 2026gfx/sprites/de_fort/crate.png\r\n"
                              "13 Dec 2026gfx/sprites/de_fort/barrel.png\r\n"
                              "13 Dec 2026gfx/sprites/de_keep/wall.png\r\n"
                              "13 Dec 2026maps/only.map\r\n"
                              "13 Dec 2026readme.txt\r\n");
    listdownloads();
    // The selected line only: its folder keeps the other file.
    downloadslist->sel = "[13 Dec 2026] gfx/sprites/de_fort/crate.png";
    deletedownloads(0);
    EXPECT_FALSE(exists("prog/gfx/sprites/de_fort/crate.png"));
    EXPECT_TRUE(exists("prog/gfx/sprites/de_fort/barrel.png"));
    EXPECT_EQ(listed().size(), 4u);
    EXPECT_EQ(downloadslist->sel, "");
    // Nothing selected: nothing deleted.
    deletedownloads(0);
    EXPECT_EQ(listed().size(), 4u);

    deletedownloads(1);
    EXPECT_FALSE(exists("prog/gfx/sprites/de_fort"));
    EXPECT_FALSE(exists("prog/gfx/sprites/de_keep"));
    EXPECT_TRUE(exists("prog/gfx/sprites"));
    EXPECT_FALSE(exists("prog/maps/only.map"));
    EXPECT_TRUE(exists("prog/maps"));
    EXPECT_FALSE(exists("prog/readme.txt"));
    EXPECT_TRUE(exists("prog/sfx/boom.wav"));
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(contents("sys/core/dls.cache"), "");
    EXPECT_EQ(downloadswin->title, langtexts[177] + " (0)");
}

// ---- The updater ------------------------------------------------------------------

class MenuUpdate : public MenuHelpers {
  protected:
    std::vector<names> started;
    void updatewith(const std::string& program) {
        test_setupdater(program, [this](const names& args) { started.push_back(args); });
    }
};

// The program is copied as "aup" with its extension, permissions included,
// into "update" beside it, and the copy starts with "-update".
TEST_F(MenuUpdate, CopiesTheProgramAndStartsTheCopy) {
    struct row {
        std::string program;
        std::string copy;
    };
    const std::vector<row> rows = {
        {"bin/ferrowind", "bin/update/aup"},
        {"bin.d/ferrowind.x86", "bin.d/update/aup.x86"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.program);
        started.clear();
        const std::string program = temp.put(r.program, "the program's bytes");
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        updatewith(program);
        startupdate();
        EXPECT_EQ(started, (std::vector<names>{{temp.at(r.copy), "-update"}}));
        std::ifstream in(temp.at(r.copy), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the program's bytes");
        EXPECT_EQ(fs::status(temp.at(r.copy)).permissions(),
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        EXPECT_FALSE(msgboxwin && msgboxwin->visible == 1);
    }
}

// A copy that cannot be made says so in the message box, starts nothing,
// and the program goes on.
TEST_F(MenuUpdate, CopyFailureShowsTheMessageBox) {
    struct row {
        const char* what;
        std::string program;
        files::Writefault fault;
    };
    const std::string program = temp.put("bin/ferrowind", "bytes");
    const std::vector<row> rows = {
        {"no program file", temp.at("bin/missing"), files::Writefault::none},
        {"a failed write", program, files::Writefault::data},
        {"no name for the copy", program, files::Writefault::rename},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        started.clear();
        if (msgboxwin) msgboxwin->close(0);
        updatewith(r.program);
        files::test_failnextwrite(r.fault);
        startupdate();
        EXPECT_TRUE(started.empty());
        ASSERT_TRUE(msgboxwin);
        EXPECT_EQ(msgboxwin->visible, 1);
        EXPECT_EQ(msgboxwin->title, langtexts[34]);
        EXPECT_EQ(msgboxtext->lines.front(), langtexts[227]);
        EXPECT_EQ(msgboxbtn1->title, langtexts[30]);
        EXPECT_FALSE(fs::exists(temp.at("bin/update/aup")));
    }
}

} // namespace
} // namespace fw::testing
