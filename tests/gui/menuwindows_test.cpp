// The main menu's windows as the menus' build makes them: each window's
// title, place and size, the widgets other code addresses, and a second
// build (a language change) replacing the first without leaving its windows
// behind.
#include "base/color.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/binds.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/console.h"
#include "core/keys.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/consolewindow.h"
#include "gui/menuwindows.h"
#include "online/friendslist.h"
#include "gui/textmeasure.h"
#include "gui/optionswindow.h"
#include "gui/serveroptionswindow.h"
#include "online/joinmenu.h"
#include "online/serverlist.h"
#include "support/guidriver.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fw {
namespace {

// Fixture for tests that compare built windows with literal values. It fills the language table
// with predictable captions, and its helpers compare by pointer, so an old window and its
// replacement with the same title count as different.
class MenuWindows : public testing::GuiDriver {
  protected:
    // The captions go in after the base set-up and before a test builds anything. Titles are taken
    // from langtexts during a build, so a test that wants other words changes the entries first
    // and then calls buildmenus().
    void SetUp() override {
        GuiDriver::SetUp();
        // Every entry names itself, so that a caption shows which entry it took.
        for (size_t i = 0; i < langtexts.size(); ++i) langtexts[i] = std::string("E").append(std::to_string(i));
        // Entries 111 and 113 hold choice lists with a bar between the choices: "any|yes|no"
        // becomes three combo box items. An entry without a bar, such as "E116", gives a list of
        // one item.
        langtexts[111] = "a|b";
        langtexts[113] = "any|yes|no";
    }
    // Position in guiwindows, where a higher index is drawn later and so lies further in front. A
    // window that is not in the list gives -1, which the rebuild tests use to show that an old
    // window is gone.
    static int place(const std::shared_ptr<Tgui_win>& win) {
        const auto it = std::find(guiwindows.begin(), guiwindows.end(), win);
        return it == guiwindows.end() ? -1 : int(it - guiwindows.begin());
    }
    // Checks the link from both sides: the widget's parent pointer and the window's child list. A
    // widget moved to a new window with one of the two left behind fails. Comparing raw addresses
    // lets this work for program globals as well as for shared widgets.
    static bool within(const Tgui& widget, const std::shared_ptr<Tgui_win>& win) {
        return widget.parent == win.get() &&
               std::any_of(win->childs.begin(), win->childs.end(),
                           [&](const std::shared_ptr<Tgui>& c) { return c.get() == &widget; });
    }
    // Every menu window in drawing order.
    static std::vector<std::shared_ptr<Tgui_win>> menuwindows() {
        // The outer loop walks guiwindows, which gives the drawing order. The inner list reads the
        // globals as they stand now, so a window left over from an earlier build matches none of
        // them and is not returned; finding such leftovers takes the size of guiwindows itself.
        std::vector<std::shared_ptr<Tgui_win>> out;
        for (const auto& w : guiwindows)
            for (const auto* g : {&helpwin, &serverlistwin, &connectwin, &filterwin, &serverinfowin, &rconwin,
                                  &joinwin, &updatewin, &newswin, &ircwin, &friendswin, &downloadswin})
                if (w == *g) out.push_back(w);
        return out;
    }
};

// The window is held as the address of its global, so the row sees the global's current value and
// can also be told apart by that address, as the moveable check does for the friends window.
struct Windowrow {
    const char* name;
    std::shared_ptr<Tgui_win>* win;
    std::string title;
    int x, y, w, h;
};

TEST_F(MenuWindows, EachWindowHasItsTitlePlaceAndSizeClosedInTheTableOrder) {
    buildmenus();
    // Titles are table indices in disguise: "E18" means the build took langtexts[18]. The row
    // order matters too, since it is the expected stacking order from back to front.
    const std::vector<Windowrow> table = {
        {"help", &helpwin, "E18", 200, 10, 430, 460},
        {"serverlist", &serverlistwin, "E99", 10, 10, 620, 460},
        {"connect", &connectwin, "E107", 200, 300, 242, 120},
        {"filter", &filterwin, "E104", 200, 250, 350, 370},
        {"serverinfo", &serverinfowin, "E127", 215, 20, 380, 380},
        {"rcon", &rconwin, "E128", 215, 20, 380, 380},
        {"join", &joinwin, "E170", 150, 170, 350, 200},
        {"update", &updatewin, "E171", 105, 115, 430, 275},
        {"news", &newswin, "E174", 50, 115, 540, 250},
        {"irc", &ircwin, "E12", 5, 5, 630, 470},
        {"friends", &friendswin, "E7", 460, 0, 180, 480},
        {"downloads", &downloadswin, "E177", 200, 10, 430, 460},
    };
    // Starting at -1 makes the first row count as well: a window absent from guiwindows has place
    // -1, which is not greater than -1, so the order check fails for it.
    int last = -1;
    for (const Windowrow& r : table) {
        SCOPED_TRACE(r.name);
        const auto& win = *r.win;
        // A fatal check, because the following lines dereference the window.
        ASSERT_TRUE(win);
        EXPECT_EQ(win->title, r.title);
        EXPECT_EQ(win->x, float(r.x));
        EXPECT_EQ(win->y, float(r.y));
        EXPECT_EQ(win->w, r.w);
        EXPECT_EQ(win->h, r.h);
        EXPECT_EQ(win->visible, 0);
        EXPECT_EQ(win->xbutton, 1);
        // The friends window is the one fixed in place. Its x of 460 and width of 180 end at 640,
        // and it runs from 0 to 480 in height.
        EXPECT_EQ(win->moveable, r.win == &friendswin ? 0 : 1);
        // Later windows lie above earlier ones.
        EXPECT_GT(place(win), last);
        last = place(win);
    }
    // Building opens nothing, so there is no front window although the list is full.
    EXPECT_EQ(frontwindow(), nullptr);
}

// The widget is a plain pointer because some rows point at program globals (serverlist, joinmenu,
// friendslist) and others at shared widgets. A width or height of -1 means that size is not
// compared.
struct Widgetrow {
    const char* name;
    Tgui* widget;
    std::shared_ptr<Tgui_win> win;
    int x, y, w, h;
    std::string caption; // "-" for widgets without one
};

TEST_F(MenuWindows, TheNamedWidgetsSitInTheirWindowsWithTheirCaptions) {
    buildmenus();
    // The rows copy pointers and windows at this moment, so the table has to come after
    // buildmenus(); filled earlier, it would hold what the globals had before the build. Places
    // are relative to the window: the help window is 430 by 460, and its close button ends at 314
    // + 100 = 414 and 424 + 20 = 444, 16 short of each edge.
    const std::vector<Widgetrow> table = {
        {"helpclose", helpclosebutton.get(), helpwin, 314, 424, 100, 20, "E31"},
        {"helpindex", helpindexbutton.get(), helpwin, 16, 424, 100, 20, "E35"},
        {"helptext", helptext.get(), helpwin, 16, 25, 398, 394, "-"},
        {"serverlisttabs", serverlisttabs.get(), serverlistwin, 16, 25, -1, -1, "-"},
        {"serverlist", &serverlist, serverlistwin, 16, 50, 598, 369, "-"},
        {"filterbutton", serverlistfilterbutton.get(), serverlistwin, 16, 424, 100, 20, "E104"},
        {"refresh", serverlistrefreshbutton.get(), serverlistwin, 121, 424, 100, 20, "E105"},
        {"join", serverlistjoinbutton.get(), serverlistwin, 504, 424, 100, 20, "E106"},
        {"connect", serverlistconnectbutton.get(), serverlistwin, 379, 424, 120, 20, "E107"},
        {"connectaddress", connectaddress.get(), connectwin, 16, 32, 210, 20, "-"},
        {"connectfavorite", connectfavorite.get(), connectwin, 16, 57, -1, -1, "E108"},
        {"connectjoin", connectjoinbutton.get(), connectwin, 16, 84, 100, 20, "E106"},
        {"connectcancel", connectcancelbutton.get(), connectwin, 126, 84, 100, 20, "E27"},
        {"filtername", filtername.get(), filterwin, 141, 275, 193, 20, "-"},
        {"filtermap", filtermap.get(), filterwin, 141, 300, 193, 20, "-"},
        {"filterok", filterokbutton.get(), filterwin, 124, 334, 100, 20, "E30"},
        {"filtercancel", filtercancelbutton.get(), filterwin, 234, 334, 100, 20, "E27"},
        {"serverinfotext", serverinfotext.get(), serverinfowin, 16, 25, 348, 100, "-"},
        {"serverinfoplayers", serverinfoplayers.get(), serverinfowin, 16, 130, 348, 205, "-"},
        {"serverinfook", serverinfookbutton.get(), serverinfowin, 264, 344, 100, 20, "E30"},
        {"rconaddress", rconaddress.get(), rconwin, 164, 32, 200, 20, "-"},
        {"rconpassword", rconpassword.get(), rconwin, 164, 57, 200, 20, "-"},
        {"rconcommand", rconcommand.get(), rconwin, 16, 107, 348, 20, "-"},
        {"rconoutput", rconoutput.get(), rconwin, 16, 132, 348, 232, "-"},
        {"jointext", jointext.get(), joinwin, 16, 25, 318, 134, "-"},
        {"joinok", joinok.get(), joinwin, 124, 164, 100, 20, "E30"},
        {"joincancel", joincancel.get(), joinwin, 234, 164, 100, 20, "E27"},
        {"joinpwinput", joinpwinput.get(), joinwin, 16, 64, 318, 20, "-"},
        {"joinchoice", joinchoice.get(), joinwin, 16, 85, -1, -1, "-"},
        {"joinmenu", &joinmenu, joinwin, 0, 0, -1, -1, "-"},
        {"updatetext", updatetext.get(), updatewin, 16, 25, 398, 184, "-"},
        {"updatestart", updatestartbutton.get(), updatewin, 16, 214, 398, 20, "E172"},
        {"updatedownload", updatedownloadbutton.get(), updatewin, 16, 239, 398, 20, "E173"},
        {"newstext", newstext.get(), newswin, 16, 25, 508, 184, "-"},
        {"newsweb", newswebbutton.get(), newswin, 314, 214, 100, 20, "E175"},
        {"newsclose", newsclosebutton.get(), newswin, 424, 214, 100, 20, "E31"},
        {"ircline", ircline.get(), ircwin, 16, 434, 598, 20, "-"},
        {"irctext", irctext.get(), ircwin, 16, 35, 443, 394, "-"},
        {"ircnicks", ircnicks.get(), ircwin, 464, 35, 150, 394, "-"},
        {"friendslist", &friendslist, friendswin, 16, 32, 148, 407, "-"},
        {"friendsweb", friendswebbutton.get(), friendswin, 16, 444, 148, 20, "E176"},
        {"downloadslist", downloadslist.get(), downloadswin, 16, 35, 398, 384, "-"},
        {"downloadsdelete", downloadsdeletebutton.get(), downloadswin, 16, 424, 100, 20, "E33"},
        {"downloadsdeleteall", downloadsdeleteallbutton.get(), downloadswin, 121, 424, 100, 20, "E178"},
        {"downloadsclose", downloadsclosebutton.get(), downloadswin, 314, 424, 100, 20, "E31"},
    };
    for (const Widgetrow& r : table) {
        SCOPED_TRACE(r.name);
        // Stops the test at a missing widget, since within() and the comparisons below dereference
        // it.
        ASSERT_NE(r.widget, nullptr);
        EXPECT_TRUE(within(*r.widget, r.win));
        EXPECT_EQ(r.widget->x, float(r.x));
        EXPECT_EQ(r.widget->y, float(r.y));
        if (r.w >= 0) {
            EXPECT_EQ(r.widget->w, r.w);
        }
        if (r.h >= 0) {
            EXPECT_EQ(r.widget->h, r.h);
        }
        if (r.caption != "-") {
            EXPECT_EQ(r.widget->title, r.caption);
        }
    }
    // The browser and the join dialog's widget are program globals made
    // widgets of their kinds.
    EXPECT_EQ(serverlist.typ, gui_sl);
    EXPECT_EQ(joinmenu.typ, gui_joinmen);
    // The four tabs take consecutive entries, 100 to 103, and their order in the list is part of
    // what is checked.
    EXPECT_EQ(serverlisttabs->tab, (std::vector<std::string>{"E100", "E101", "E102", "E103"}));
    EXPECT_EQ(helptext->border, 1);
    EXPECT_EQ(helptext->links, 1);
    EXPECT_EQ(newstext->border, 1);
    EXPECT_EQ(newstext->links, 1);
    for (const auto* box : {&serverinfotext, &serverinfoplayers, &rconoutput}) {
        EXPECT_EQ((*box)->border, 1);
        EXPECT_EQ((*box)->small, 1);
    }
    EXPECT_EQ(irctext->border, 1);
    // The join and update texts hide their scroll bar while the help text shows it. Checking both
    // states means that one setting shared by all text boxes would fail.
    EXPECT_EQ(jointext->vscr->visible, 0);
    EXPECT_EQ(updatetext->vscr->visible, 0);
    EXPECT_EQ(helptext->vscr->visible, 1);
    EXPECT_EQ(rconpassword->pw, 1);
    EXPECT_EQ(joinpwinput->pw, 1);
    EXPECT_TRUE(joinchoice->opt.empty());
}

TEST_F(MenuWindows, TheFilterWindowLabelsEachComboBoxAndListsItsChoices) {
    // With no value for "$1" the placeholder drops out and the space before it stays, so "Filter
    // $1" is expected as "Filter " in both the window title and the button.
    langtexts[104] = "Filter $1";
    langtexts[129] = "Address";
    buildmenus();
    EXPECT_EQ(filterwin->title, "Filter ");
    EXPECT_EQ(serverlistfilterbutton->title, "Filter ");
    // The labels in creation order with their places: the heading, one per
    // combo box two pixels below it, then the two inputs'.
    std::vector<std::pair<std::string, int>> labels;
    // Labels are picked out of the children by type, so inputs, combo boxes and buttons among them
    // do not disturb the sequence.
    for (const auto& c : filterwin->childs)
        if (c->typ == gui_lbl) {
            EXPECT_EQ(c->x, 16.f);
            labels.emplace_back(c->title, int(c->y));
        }
    // Twelve labels: the heading at 27, nine for the combo boxes and two for the inputs. Combo box
    // i stands at 50 + 25 * i and its label two lower, so the last, i = 8, has 250 and 252. The
    // inputs at 275 and 300 follow the same step with labels at 277 and 302.
    const std::vector<std::pair<std::string, int>> want = {
        {"E109", 27}, {"E110", 52},  {"E112", 77},  {"E114", 102}, {"E115", 127}, {"E117", 152},
        {"E119", 177}, {"E121", 202}, {"E122", 227}, {"E123", 252}, {"E125", 277}, {"E126", 302}};
    EXPECT_EQ(labels, want);
    // Choices for the first eight combo boxes. Several share an entry: 113 serves the second,
    // third and seventh, and 120 the sixth and eighth.
    const std::vector<std::vector<std::string>> items = {
        {"a", "b"}, {"any", "yes", "no"}, {"any", "yes", "no"}, {"E116"}, {"E118"},
        {"E120"},   {"any", "yes", "no"}, {"E120"}};
    for (size_t i = 0; i < filtercombos.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(filtercombos[i]);
        EXPECT_EQ(filtercombos[i]->x, 141.f);
        EXPECT_EQ(filtercombos[i]->y, float(50 + 25 * int(i)));
        EXPECT_EQ(filtercombos[i]->w, 193);
        // The ninth combo box lies past the end of items; its choices depend on gmname and are
        // compared after the loop.
        if (i < items.size()) {
            EXPECT_EQ(filtercombos[i]->combo, items[i]);
        }
    }
    // Entry 124 comes first and the game modes follow in gmname's order, so mode n is found at
    // list index n + 1.
    std::vector<std::string> modes = {"E124"};
    modes.insert(modes.end(), gmname.begin(), gmname.end());
    EXPECT_EQ(filtercombos[8]->combo, modes);
    // The remote control's labels end in a colon.
    EXPECT_EQ(rconwin->childs.front()->title, "Address:");
}

TEST_F(MenuWindows, ARebuildReplacesEveryWindowWithoutPilingThemUp) {
    buildmenus();
    // These copies keep the first build's windows alive through the second, so no new window can
    // get the address of an old one and the pointer comparisons below stay meaningful.
    const auto first = menuwindows();
    const size_t count = guiwindows.size();
    const auto oldhelp = helpwin;
    const auto oldbutton = helpclosebutton;
    langtexts[18] = "Hilfe";
    langtexts[31] = "Schliessen";
    buildmenus();
    // The total has to be compared as well as the named windows, because menuwindows() cannot see
    // a leftover that no global refers to.
    EXPECT_EQ(guiwindows.size(), count);
    EXPECT_EQ(menuwindows().size(), first.size());
    for (const auto& w : first) EXPECT_EQ(place(w), -1) << w->title;
    EXPECT_NE(helpwin, oldhelp);
    EXPECT_NE(helpclosebutton, oldbutton);
    EXPECT_EQ(helpwin->title, "Hilfe");
    EXPECT_EQ(helpclosebutton->title, "Schliessen");
    // The browser's and the join's widgets moved to the new windows.
    EXPECT_TRUE(within(serverlist, serverlistwin));
    EXPECT_TRUE(within(joinmenu, joinwin));
    EXPECT_EQ(frontwindow(), nullptr);
}

TEST_F(MenuWindows, AnOpenWindowOpensAgainAsItsNewBuildWhereItWas) {
    buildmenus();
    // Moved away from the built place of 5, 5, so that a rebuild which merely reused the table's
    // position would be noticed.
    ircwin->x = 40;
    ircwin->y = 30;
    // The opening order irc, help, join differs from the build order, where help comes first and
    // irc after join. The order checks below therefore fail if the second build leaves its windows
    // as it created them.
    ircwin->open(0, 1);
    helpwin->open(0, 1);
    joinwin->open(1, 1); // modal, in front
    // Gives the keyboard to a widget of the build about to be replaced, which sets up the check
    // that the focus is empty afterwards.
    setguievent(ircline);
    const auto oldirc = ircwin, oldhelp = helpwin, oldjoin = joinwin;
    frame();
    buildmenus();
    ASSERT_NE(ircwin, oldirc);
    EXPECT_EQ(ircwin->visible, 1);
    EXPECT_EQ(ircwin->x, 40.f);
    EXPECT_EQ(ircwin->y, 30.f);
    EXPECT_EQ(helpwin->visible, 1);
    EXPECT_EQ(joinwin->visible, 1);
    // The modal state has to pass to the new join window; still naming the old one would point at
    // a window no longer in the list.
    EXPECT_EQ(guimodal, joinwin);
    // The same order as before: the join in front, the help behind it.
    EXPECT_LT(place(ircwin), place(helpwin));
    EXPECT_LT(place(helpwin), place(joinwin));
    EXPECT_EQ(frontwindow(), joinwin.get());
    // Closed ones stay closed; no widget of the earlier build keeps the keyboard.
    EXPECT_EQ(serverlistwin->visible, 0);
    EXPECT_EQ(guifocus, nullptr);
    EXPECT_EQ(place(oldirc), -1);
}

TEST_F(MenuWindows, TheConsoleWindowHasItsBoxAndInputLine) {
    // The console window has a build of its own, separate from buildmenus(), so tests that need
    // both call both.
    consolewindow();
    ASSERT_TRUE(conwin);
    EXPECT_EQ(conwin->title, "E1");
    EXPECT_EQ(conwin->x, 200.f);
    EXPECT_EQ(conwin->y, 10.f);
    EXPECT_EQ(conwin->w, 550);
    EXPECT_EQ(conwin->h, 450);
    EXPECT_EQ(conwin->visible, 0);
    ASSERT_TRUE(conbox);
    EXPECT_TRUE(within(*conbox, conwin));
    EXPECT_EQ(conbox->x, 16.f);
    EXPECT_EQ(conbox->y, 25.f);
    // The box spans 16 to 16 + 518 = 534, which leaves 16 of the window's 550 on the right. The
    // input line below ends at 414 + 20 = 434, again 16 from the bottom edge at 450.
    EXPECT_EQ(conbox->w, 518);
    EXPECT_EQ(conbox->h, 384);
    EXPECT_EQ(conbox->border, 1);
    EXPECT_EQ(conbox->small, 1);
    ASSERT_TRUE(coninput);
    EXPECT_TRUE(within(*coninput, conwin));
    EXPECT_EQ(coninput->x, 16.f);
    EXPECT_EQ(coninput->y, 414.f);
    EXPECT_EQ(coninput->w, 518);
    EXPECT_EQ(coninput->h, 20);
}

// What the box must show: every console line wrapped to its width.
std::deque<std::string> wrapped(const std::deque<std::string>& store) {
    Tcharwidths widths(fontsmall);
    std::deque<std::string> rows;
    // The box is 518 wide and 24 of that is not available to text, leaving 494 per row. The
    // expectation calls wrapline itself, so a comparison with it tests which lines the box holds
    // and not how wrapping picks its breaks.
    for (const auto& line : store)
        for (auto& piece : wrapline(line, 518 - 24, widths)) rows.push_back(piece);
    return rows;
}

TEST_F(MenuWindows, TheConsoleBoxShowsTheConsolesOneLineStore) {
    consolewindow();
    parsecmd("console");
    conmsg("first");
    conmsg(colorprefix(0, 255, 0) + "second\nthird");
    conmsg(std::string(40, 'w') + " " + std::string(200, 'x')); // wraps
    // The box is brought into line with the store during a frame, so each comparison in this test
    // comes after one.
    frame();
    ASSERT_EQ(conbox->lines, wrapped(conlines));
    // Holds because the long message of w's and x's takes more than one row; without such a line a
    // box that skipped wrapping could pass.
    EXPECT_GT(conbox->lines.size(), conlines.size());
    // The store keeps its newest 500 lines; the box follows it.
    for (int i = 0; i < conmaxlines; ++i) conmsg("line " + std::to_string(i));
    frame();
    EXPECT_EQ(conlines.front(), "line 0");
    EXPECT_EQ(conbox->lines, wrapped(conlines));
    // The newest line is in view.
    const auto& bar = *conbox->vscr;
    // firstrow turns the scroll bar's state into the index of the top row shown. The end is in
    // view when the rows from there on fit into scrv: with 500 rows and a scrv of 30, first would
    // have to be at least 470.
    const int first = firstrow(bar.scr, bar.maxscr, bar.scrv, int64_t(conbox->lines.size()));
    EXPECT_GT(first, 0);
    EXPECT_LE(int(conbox->lines.size()) - first, bar.scrv);
    conmsg("more");
    frame();
    EXPECT_EQ(conbox->lines.front(), "line 1");
    EXPECT_EQ(conbox->lines.back(), "more");
    // Emptied on either side, both are empty.
    conlines.clear();
    frame();
    EXPECT_TRUE(conbox->lines.empty());
    conmsg("again");
    frame();
    // The other direction: here the box is cleared and the store has to follow in the next frame.
    // "again" was added and shown first so that there is something to clear.
    conbox->clear();
    frame();
    EXPECT_TRUE(conlines.empty());
    EXPECT_TRUE(conbox->lines.empty());
    // After both were emptied, a new message must appear alone, without any earlier line coming
    // back.
    conmsg("after");
    frame();
    EXPECT_EQ(conbox->lines, std::deque<std::string>{"after"});
}

struct Consolecase {
    const char* name;
    int state;
};

TEST_F(MenuWindows, TheConsoleCommandOpensTheConsoleAtTheTopLeftOrClosesIt) {
    for (const Consolecase& c : {Consolecase{"menu", gs_menu}, Consolecase{"game", gs_game}}) {
        SCOPED_TRACE(c.name);
        // The reset comes before the window is built and the state is set, so each case runs on
        // its own window and its own gamestate.
        resetprocess();
        consolewindow();
        gamestate = c.state;
        // Remembered so that the check is relative: opening the console adds one to the count,
        // whatever it was before.
        const int menus = menuopen;
        parsecmd("console");
        EXPECT_EQ(conwin->visible, 1);
        // The window is built at 200, 10, so 5, 5 shows that the command moved it.
        EXPECT_EQ(conwin->x, 5.f);
        EXPECT_EQ(conwin->y, 5.f);
        EXPECT_EQ(frontwindow(), conwin.get());
        EXPECT_EQ(guifocus, coninput);
        EXPECT_EQ(menuopen, menus + 1);
        // The same command with the console open closes it and releases the keyboard from the
        // input line.
        parsecmd("console");
        EXPECT_EQ(conwin->visible, 0);
        EXPECT_EQ(guifocus, nullptr);
    }
}

TEST_F(MenuWindows, CloseClosesEveryWindow) {
    buildmenus();
    consolewindow();
    // An ordinary window, a modal one and the console are open together, so the command has to
    // deal with each kind and also end the modal state.
    helpwin->open(0, 1);
    joinwin->open(1, 1);
    parsecmd("console");
    parsecmd("close");
    for (const auto& w : guiwindows) EXPECT_EQ(w->visible, 0) << w->title;
    EXPECT_EQ(guimodal, nullptr);
}

TEST_F(MenuWindows, TheConsoleKeyOpensTheConsoleInTheMenuAndInAGame) {
    consolewindow();
    // The menu: the key itself.
    tap(SDL_SCANCODE_GRAVE);
    frame();
    menuconsolekey();
    EXPECT_EQ(conwin->visible, 1);
    frame();
    // No new tap came before this frame, so a second call must leave the console as it is;
    // reacting to the same press twice would close it again.
    menuconsolekey();
    EXPECT_EQ(conwin->visible, 1); // one press, one toggle
    tap(SDL_SCANCODE_GRAVE);
    frame();
    menuconsolekey();
    EXPECT_EQ(conwin->visible, 0);
    // A game: the key's bind, as controls.cfg binds it.
    initkeynames();
    // In this part menuconsolekey() is not called, so the console can open through the bind alone,
    // which Tbind::check runs.
    gamestate = gs_game;
    parsecmd("bind conkey console");
    tap(SDL_SCANCODE_GRAVE);
    frame();
    Tbind::check(0);
    EXPECT_EQ(conwin->visible, 1);
}

TEST_F(MenuWindows, ALanguageChangeRebuildsTheMenusAndTheOpenConsoleOnce) {
    testing::TempDir temp;
    // Each line is a four-digit entry number, a space and the text, ended by a carriage return and
    // line feed. Entry 1 is the console's title and entry 18 the help window's, so one file shows
    // that both builds were repeated.
    temp.put("language/Other.txt", "0001 Konsole\r\n0018 Hilfe\r\n");
    // Set before the language command, which looks for language/Other.txt below this folder.
    sysfolder = temp.path();
    buildmenus();
    consolewindow();
    parsecmd("console");
    const size_t count = guiwindows.size();
    const auto oldconsole = conwin;
    parsecmd("language Other");
    EXPECT_EQ(cfg::language, "Other");
    // An unchanged total shows that the old menus and the old console left the list and that
    // neither was built twice.
    EXPECT_EQ(guiwindows.size(), count);
    EXPECT_EQ(place(oldconsole), -1);
    EXPECT_NE(conwin, oldconsole);
    EXPECT_EQ(conwin->title, "Konsole");
    EXPECT_EQ(conwin->visible, 1);
    // The console was built at 200 and moved to 5 by the command; the new one must stand where the
    // open one stood, not at its built place.
    EXPECT_EQ(conwin->x, 5.f);
    EXPECT_EQ(helpwin->title, "Hilfe");
    EXPECT_EQ(helpwin->visible, 0);
    frame();
    EXPECT_EQ(frontwindow(), conwin.get());
}

} // namespace
} // namespace fw
