// Every window of the menus opened and filled as the program fills it, each
// in a real frame with the shipped fonts and texts, and saved as
// screenshots/menus/NAME.png in the build folder for a look: the help, the
// server browser and its dialogs, the join, update, news, chat, friends and
// downloads windows, each page of the options and server options, the
// console with its lines and the message box. Opening one prints no error
// line, and each widget lies inside its window, clear of its neighbours.
#include "base/color.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/console.h"
#include "core/controlslist.h"
#include "core/media.h"
#include "core/keys.h"
#include "core/lang.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "gui/consolewindow.h"
#include "gui/gui.h"
#include "gui/lists.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "gui/msgbox.h"
#include "gui/optionswindow.h"
#include "gui/serveroptionswindow.h"
#include "gui/textbox.h"
#include "gui/textinput.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "net/joinstate.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "support/guidriver.h"
#include "support/program.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fw {
namespace {

namespace fs = std::filesystem;

class MenuWindowsGallery : public testing::GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        // The menus read and write files of the run folder (maps, help,
        // dls.cache): they work in a linked copy of their own.
        ASSERT_TRUE(testing::linkrunfolder(temp.path()));
        ASSERT_EQ(::getcwd(old, sizeof old), old);
        ASSERT_EQ(::chdir(temp.path().c_str()), 0);
        cfg::menu_gfx = 0; // no opening flashes in the pictures
        cfg::menu_sfx = 0;
        frametime = 1;
        loadlanguage("English");
        initkeynames();
        initoptions();
        initgamemodes();
        initconsolewindow();
        buildmenus();
        gamestate = gs_menu;
        ASSERT_EQ(redlines(), "");
        // The settings files as the options' OK leaves them (the run folder
        // ships none, and the options window reads them again when it
        // opens): the window filled from the settings, then saved.
        showoptions(0);
        saveconfig();
        consolewindow();
    }
    void TearDown() override {
        if (old[0] != '\0') {
            EXPECT_EQ(::chdir(old), 0);
        }
        GuiDriver::TearDown();
    }

    // Every window closed, nothing modal.
    static void closeall() {
        for (const auto& w : guiwindows) w->visible = 0;
        guimodal = nullptr;
    }
    // The console's error lines so far.
    static std::string redlines() {
        std::string red;
        for (const std::string& line : conlines)
            if (line.compare(0, color_red.size(), color_red) == 0) red += nocolor(line) + "\n";
        return red;
    }
    // Draws a few frames with the mouse away, each followed by the menu's
    // refresh of the value captions, and saves the screen.
    void save(const std::string& name) {
        moveto(639, 479);
        for (int i = 0; i < 3; ++i) {
            frame();
            refreshoptions(0);
        }
        frame();
        const fs::path out = fs::path(FW_RUN_DIR).parent_path() / "screenshots" / "menus";
        fs::create_directories(out);
        ASSERT_TRUE(savepng(shot(), (out / (name + ".png")).string(), 1)) << out / name;
    }

    testing::TempDir temp;
    char old[4096] = {};
};

// A text box filled with `n` numbered lines of `what`.
void fill(Tgui_tb& box, const std::string& what, int n) {
    for (int i = 1; i <= n; ++i) box.addline(what + " " + itos(i));
}

// The rectangle a widget covers in its window: its own box, or for the
// widgets whose size follows their text (in the GUI's font), the text's.
struct Extent {
    int x, y, w, h;
};
Extent extent(const Tgui& g) {
    gfx::setfont(fontbig);
    const int x = int(g.x), y = int(g.y);
    switch (g.typ) {
    case gui_lbl: // a label given a width squeezes its text into it
        return {x, y, g.w > 0 ? std::min(g.w, gfx::textwidth(g.title)) : gfx::textwidth(g.title),
                gfx::textheight(g.title)};
    case gui_chk:
        return {x, y, 19 + gfx::textwidth(g.title), 16};
    case gui_opt: {
        const auto& group = static_cast<const Tgui_opt&>(g);
        int w = 0;
        for (const std::string& o : group.opt) w = std::max(w, 19 + gfx::textwidth(o));
        return {x, y, w, group.opt.empty() ? 0 : 20 * int(group.opt.size()) - 4};
    }
    case gui_tab: {
        int w = 3;
        for (const std::string& t : static_cast<const Tgui_tab&>(g).tab) w += gfx::textwidth(t) + 12;
        return {x, y, w, 21};
    }
    default:
        return {x, y, g.w, g.h};
    }
}

std::string describe(const Tgui& g) {
    return "kind " + itos(g.typ) + " '" + g.title + "' at " + itos(int(g.x)) + "," + itos(int(g.y));
}

// Whether `g` is a text area without a frame: the join dialog lays its
// inputs below the lines of such a box, inside its rectangle.
bool textarea(const Tgui& g) {
    return g.typ == gui_tb && static_cast<const Tgui_tb&>(g).border == 0;
}

// The faults of a window's layout, one line each: the window reaching off
// the screen, a shown widget that reaches outside the window, and two shown
// widgets that overlap. A list's own scroll bar sits on the list's edge and
// is left out.
std::string layoutfaults(const Tgui_win& win) {
    std::string faults;
    if (win.x < 0 || win.y < 0 || win.x + float(win.w) > 640 || win.y + float(win.h) > 480)
        faults += "the window '" + win.title + "' at " + itos(int(win.x)) + "," + itos(int(win.y)) +
                  " reaches off the screen\n";
    std::vector<std::pair<const Tgui*, Extent>> shown;
    for (const auto& child : win.childs) {
        if (child->visible != 1 || child->typ == gui_vscr) continue;
        const Extent e = extent(*child);
        if (e.w > 0 && e.h > 0) shown.emplace_back(child.get(), e);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& [g, a] = shown[i];
        if (a.x < 0 || a.y < 0 || a.x + a.w > win.w || a.y + a.h > win.h)
            faults += describe(*g) + " (" + itos(a.w) + " x " + itos(a.h) + ") reaches outside the window\n";
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const auto& [o, b] = shown[j];
            if (textarea(*g) || textarea(*o)) continue;
            if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                faults += describe(*g) + " overlaps " + describe(*o) + "\n";
        }
    }
    return faults;
}

// How each window is opened and filled: the window (null for the console,
// which its command opens in front) and what fills it first. Windows open
// where their openers put them.
struct Look {
    std::string name;
    std::function<std::shared_ptr<Tgui_win>()> show;
};

std::shared_ptr<Tgui_win> openat(const std::shared_ptr<Tgui_win>& win, float x, float y) {
    if (!win) return nullptr;
    win->x = x;
    win->y = y;
    win->open(0, 1);
    return win;
}

std::vector<Look> looks() {
    std::vector<Look> all{
        {"help",
         [] {
             showhelp(langline(35));
             return openat(helpwin, 200, 10);
         }},
        {"serverlist", [] { return openat(serverlistwin, 10, 10); }},
        {"connect",
         [] {
             connectaddress->txt = "127.0.0.1:36963";
             return openat(connectwin, serverlistwin->x + 300, serverlistwin->y + 300);
         }},
        {"filter",
         [] {
             for (const auto& combo : filtercombos) combo->setid(0);
             filtername->txt = "Team games";
             filtermap->txt = "de_";
             return openat(filterwin, serverlistwin->x - 5, serverlistwin->y + 70);
         }},
        {"serverinfo",
         [] {
             fill(*serverinfotext, "Server information line", 12);
             fill(*serverinfoplayers, "Player", 32);
             return openat(serverinfowin, 215, 20);
         }},
        {"rcon",
         [] {
             rconaddress->txt = "127.0.0.1:36963";
             rconpassword->txt = "secret";
             rconcommand->txt = "sv_restart";
             fill(*rconoutput, "Remote output line", 30);
             return openat(rconwin, 215, 20);
         }},
        // The join dialog while it connects, and when the server asks for
        // its password, each page as the join turns to it.
        {"join_connecting",
         [] {
             joinstate.reset();
             return openat(joinwin, 150, 170);
         }},
        {"join_password",
         [] {
             joinstate.pwprompt();
             joinpwinput->txt = "secret";
             return openat(joinwin, 150, 170);
         }},
        {"update",
         [] {
             fill(*updatetext, "A newer version changes this", 8);
             return openat(updatewin, 105, 115);
         }},
        {"news",
         [] {
             fill(*newstext, "News of the day, see www.example.org", 12);
             return openat(newswin, 50, 115);
         }},
        {"irc",
         [] {
             fill(*irctext, "<somebody> a chat line", 40);
             for (int i = 1; i <= 30; ++i) ircnicks->list.push_back("nick" + itos(i));
             ircnicks->vscr->maxscr = int(ircnicks->list.size());
             ircline->txt = "hello";
             return openat(ircwin, 5, 5);
         }},
        {"friends", [] { return openat(friendswin, 460, 0); }},
        {"downloads",
         [] {
             for (int i = 1; i <= 40; ++i) downloadslist->list.push_back("maps/downloaded_map_" + itos(i) + ".map");
             downloadslist->vscr->maxscr = int(downloadslist->list.size());
             return openat(downloadswin, 200, 10);
         }},
    };
    for (int page = 0; page < 7; ++page)
        all.push_back({"options_page" + itos(page), [page] {
                           if (!optionswin) return optionswin;
                           showoptions(page);
                           return openat(optionswin, 200, 10);
                       }});
    for (int page = 0; page < 5; ++page)
        all.push_back({"serveroptions_page" + itos(page), [page] {
                           if (!serveroptionswin) return serveroptionswin;
                           showserveroptions(page);
                           return openat(serveroptionswin, 200, 10);
                       }});
    // The console as its key opens it, full of lines and with a typed command.
    all.push_back({"console", [] {
                       if (!conwin) consolewindow();
                       for (int i = 1; i <= 60; ++i) conmsg("Console line " + itos(i) + ": something happened");
                       if (coninput) coninput->txt = "sv_restart";
                       return conwin ? openat(conwin, 5, 5) : conwin;
                   }});
    // The quit question, and the longest box the menu shows: unread messages.
    all.push_back({"msgbox_quit", [] {
                       msgbox(langline(22), langtext(23), langline(24), langline(29));
                       return msgboxwin;
                   }});
    all.push_back({"msgbox_messages", [] {
                       msgbox(langline(9), langtext(10), langline(26), langline(27));
                       return msgboxwin;
                   }});
    return all;
}

TEST_F(MenuWindowsGallery, EveryWindowOpensWithoutAnErrorAndIsSavedForALook) {
    ASSERT_TRUE(helpwin) << "buildmenus made no windows";
    ASSERT_EQ(redlines(), "");
    for (const Look& look : looks()) {
        SCOPED_TRACE(look.name);
        closeall();
        const std::shared_ptr<Tgui_win> shown = look.show();
        Tgui_win* win = shown ? shown.get() : frontwindow();
        ASSERT_TRUE(win);
        EXPECT_EQ(win->visible, 1);
        ASSERT_NO_FATAL_FAILURE(save(look.name));
        EXPECT_EQ(redlines(), "");
        EXPECT_EQ(layoutfaults(*win), "");
    }
}

TEST_F(MenuWindowsGallery, TheMorePagesShowTheirValueEditorsClearOfTheList) {
    struct Page {
        const char* name;
        std::function<std::shared_ptr<Tgui_win>()> show;
        std::function<std::shared_ptr<Tgui_alist>()> list;
        std::function<int()> event;
    };
    const Page pages[] = {
        {"options_more_chosen",
         [] {
             showoptions(6);
             return openat(optionswin, 200, 10);
         },
         [] { return moreoptions; }, [] { return optionsevent(); }},
        {"serveroptions_more_chosen",
         [] {
             showserveroptions(4);
             return openat(serveroptionswin, 200, 10);
         },
         [] { return moresettings; }, [] { return serveroptionsevent(); }},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        closeall();
        const std::shared_ptr<Tgui_win> win = page.show();
        ASSERT_TRUE(win);
        frame();
        // A click on the second setting of the list, answered as the menu
        // answers it in the frame of the click.
        const std::shared_ptr<Tgui_alist> list = page.list();
        ASSERT_TRUE(list);
        moveto(list->screenx() + 20, list->screeny() + 30);
        press();
        frame();
        EXPECT_EQ(page.event(), 1);
        release();
        frame();
        ASSERT_NO_FATAL_FAILURE(save(page.name));
        EXPECT_EQ(redlines(), "");
        EXPECT_EQ(layoutfaults(*win), "");
        // Every setting of the list chosen in turn: its info line and
        // editor fit the window too.
        const std::vector<std::string> lines = list->list;
        for (const std::string& line : lines) {
            if (line.find('\xA6') == std::string::npos) continue; // a heading
            list->sel = line;
            guievent = guiev_click;
            setguievent(list);
            page.event();
            EXPECT_EQ(layoutfaults(*win), "") << line;
        }
    }
}

} // namespace
} // namespace fw
