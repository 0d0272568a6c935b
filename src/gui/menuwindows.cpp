/*
 * Holds the globals that name the menu windows and their widgets, and builds them from language
 * entries at fixed pixel positions. `buildmenus` hands the list of window slots and a chain of
 * build functions to `rebuildwindows`, which detaches the earlier windows, runs the chain and
 * reopens the windows that were open. Texts are read from `langtexts` while building, so a
 * language change shows only after another build. Widgets that live elsewhere come in through
 * three `Tmenuwidget` slots, which must be filled before a build to appear in it.
 */
#include "gui/menuwindows.h"

#include "base/gamemodes.h"
#include "base/reset.h"
#include "core/lang.h"
#include "gui/optionswindow.h"
#include "gui/serveroptionswindow.h"

#include <algorithm>
#include <utility>

namespace fw {

std::shared_ptr<Tgui_win> helpwin;
std::shared_ptr<Tgui_tb> helptext;
std::shared_ptr<Tgui_btn> helpindexbutton;
std::shared_ptr<Tgui_btn> helpclosebutton;
// These three slots are input to the builds: `adopt` only reads them, so they keep their contents
// over a rebuild, and the same widget object moves from the earlier window to the new one.
// `resetmenuwindows` empties them.
Tmenuwidget browserwidget;
Tmenuwidget joinwidget;
Tmenuwidget friendswidget;
std::shared_ptr<Tgui_win> serverlistwin;
std::shared_ptr<Tgui_tab> serverlisttabs;
std::shared_ptr<Tgui_btn> serverlistfilterbutton;
std::shared_ptr<Tgui_btn> serverlistrefreshbutton;
std::shared_ptr<Tgui_btn> serverlistjoinbutton;
std::shared_ptr<Tgui_btn> serverlistconnectbutton;
std::shared_ptr<Tgui_win> connectwin;
std::shared_ptr<Tgui_in> connectaddress;
std::shared_ptr<Tgui_chk> connectfavorite;
std::shared_ptr<Tgui_btn> connectjoinbutton;
std::shared_ptr<Tgui_btn> connectcancelbutton;
std::shared_ptr<Tgui_win> filterwin;
// The index is the filter's number: 0 to 7 take their label and items from the table in
// `buildfilters`, 8 is the game mode.
std::array<std::shared_ptr<Tgui_combo>, filtercombocount> filtercombos;
std::shared_ptr<Tgui_in> filtername;
std::shared_ptr<Tgui_in> filtermap;
std::shared_ptr<Tgui_btn> filterokbutton;
std::shared_ptr<Tgui_btn> filtercancelbutton;
std::shared_ptr<Tgui_win> serverinfowin;
std::shared_ptr<Tgui_tb> serverinfotext;
std::shared_ptr<Tgui_tb> serverinfoplayers;
std::shared_ptr<Tgui_btn> serverinfookbutton;
std::shared_ptr<Tgui_win> rconwin;
std::shared_ptr<Tgui_in> rconaddress;
std::shared_ptr<Tgui_in> rconpassword;
std::shared_ptr<Tgui_in> rconcommand;
std::shared_ptr<Tgui_tb> rconoutput;
std::shared_ptr<Tgui_win> joinwin;
std::shared_ptr<Tgui_tb> jointext;
std::shared_ptr<Tgui_btn> joinok;
std::shared_ptr<Tgui_btn> joincancel;
std::shared_ptr<Tgui_in> joinpwinput;
std::shared_ptr<Tgui_opt> joinchoice;
std::shared_ptr<Tgui_win> updatewin;
std::shared_ptr<Tgui_tb> updatetext;
std::shared_ptr<Tgui_btn> updatestartbutton;
std::shared_ptr<Tgui_btn> updatedownloadbutton;
std::shared_ptr<Tgui_win> newswin;
std::shared_ptr<Tgui_tb> newstext;
std::shared_ptr<Tgui_btn> newswebbutton;
std::shared_ptr<Tgui_btn> newsclosebutton;
std::shared_ptr<Tgui_win> ircwin;
std::shared_ptr<Tgui_in> ircline;
std::shared_ptr<Tgui_tb> irctext;
std::shared_ptr<Tgui_list> ircnicks;
std::shared_ptr<Tgui_win> friendswin;
std::shared_ptr<Tgui_btn> friendswebbutton;
std::shared_ptr<Tgui_win> downloadswin;
std::shared_ptr<Tgui_list> downloadslist;
std::shared_ptr<Tgui_btn> downloadsdeletebutton;
std::shared_ptr<Tgui_btn> downloadsdeleteallbutton;
std::shared_ptr<Tgui_btn> downloadsclosebutton;

namespace {

// A language entry as a label before its field.
std::string withcolon(int entry) {
    // A copy, so that the colon does not get into the shared language entry.
    std::string s = langtexts[size_t(entry)];
    s.push_back(':');
    return s;
}

// Makes a button labelled with a language entry, 20 pixels high like the others here. The window
// must exist already, as it is passed on as the parent.
std::shared_ptr<Tgui_btn> button(const std::shared_ptr<Tgui_win>& win, int entry, float x, float y, int w) {
    return Tgui_btn::Create(win.get(), langtexts[size_t(entry)], x, y, w, 20);
}

// Makes a text box and sets its look. `border` and `small` are set after Create has run, so
// `update` has to come last to work with the final values.
std::shared_ptr<Tgui_tb> textbox(const std::shared_ptr<Tgui_win>& win, float x, float y, int w, int h, int border,
                                 int small) {
    auto box = Tgui_tb::Create(win.get(), x, y, w, h);
    box->border = border;
    box->small = small;
    box->update();
    return box;
}

// A program-global widget joining a window of this build at its place;
// nothing while its slot is empty.
void adopt(const Tmenuwidget& slot, const std::shared_ptr<Tgui_win>& win, float x, float y, int w, int h) {
    if (!slot.widget) return;
    // A widget with its own `place` does the whole joining itself: none of the assignments below
    // run for it, including the entry in `childs`.
    if (slot.place) {
        slot.place(*win, x, y, w, h);
        return;
    }
    // The widget outlives its windows, so what an earlier build or other use left in it is set
    // anew. `parent` is a plain pointer to the window; `rebuildwindows` keeps the earlier window
    // alive until the build is over, so the pointer does not dangle between the two.
    Tgui& widget = *slot.widget;
    widget.typ = slot.kind;
    widget.parent = win.get();
    widget.x = x;
    widget.y = y;
    widget.w = w;
    widget.h = h;
    widget.visible = 1;
    widget.overblend = 0;
    win->childs.push_back(widget.ref());
}

// The measures follow a pattern used by most windows here: 16 pixels of margin and 5 between
// parts. The text ends at 25 + 394 = 419, the buttons start at 424 and end at 444, which leaves 16
// of the height of 460.
void buildhelp() {
    helpwin = Tgui_win::Create(langtexts[lang_help], 200, 10, 430, 460);
    helpclosebutton = button(helpwin, 31, 314, 424, 100);
    helpindexbutton = button(helpwin, 35, 16, 424, 100);
    helptext = textbox(helpwin, 16, 25, 398, 394, 1, 0);
    helptext->links = 1;
}

void buildserverlist() {
    serverlistwin = Tgui_win::Create(langtexts[99], 10, 10, 620, 460); // 99 "Servers"
    std::vector<std::string> tabs;
    // Each of the four tabs starts with a count of "(0)" in its text.
    for (int entry = 100; entry <= 103; ++entry) tabs.push_back(langline(entry, {"(0)"}));
    serverlisttabs = Tgui_tab::Create(serverlistwin.get(), tabs, 16, 25);
    adopt(browserwidget, serverlistwin, 16, 50, 598, 369);
    // 104 "Filter $1"
    serverlistfilterbutton = Tgui_btn::Create(serverlistwin.get(), langline(104, {""}), 16, 424, 100, 20);
    serverlistrefreshbutton = button(serverlistwin, 105, 121, 424, 100);
    serverlistjoinbutton = button(serverlistwin, 106, 504, 424, 100);
    serverlistconnectbutton = button(serverlistwin, 107, 379, 424, 120);
}

void buildconnect() {
    connectwin = Tgui_win::Create(langtexts[107], 200, 300, 242, 120); // 107 "Enter address"
    connectaddress = Tgui_in::Create(connectwin.get(), 16, 32, 210, 20);
    connectfavorite = Tgui_chk::Create(connectwin.get(), langtexts[108], 16, 57); // 108 "Add to favorites"
    connectjoinbutton = button(connectwin, 106, 16, 84, 100);
    connectcancelbutton = button(connectwin, 27, 126, 84, 100);
}

void buildfilters() {
    filterwin = Tgui_win::Create(langline(104, {""}), 200, 250, 350, 370); // 104 "Filter $1"
    Tgui_lbl::Create(filterwin.get(), langtexts[109], 16, 27); // 109 "Show only servers that match:"
    // Label entry and item entry of each combo box, in the order of `filtercombos`.
    constexpr std::array<std::array<int, 2>, filtercombocount - 1> rows = {
        {{110, 111}, {112, 113}, {114, 113}, {115, 116}, {117, 118}, {119, 120}, {121, 113}, {122, 120}}};
    float y = 50;
    // The table has one row less than there are combo boxes, so i = 8 falls through to the game
    // mode. Raising `filtercombocount` alone still compiles, but the table's missing rows are then
    // zeros and would show language entry 0. The boxes stand at y = 50, 75 and so on to 250; the
    // name and map inputs continue at 275 and 300 as fixed numbers and have to be moved by hand
    // when a row is added.
    for (size_t i = 0; i < filtercombos.size(); ++i, y += 25) {
        std::vector<std::string> items;
        if (i < rows.size()) {
            Tgui_lbl::Create(filterwin.get(), langtexts[size_t(rows[i][0])], 16, y + 2);
            items = langtext(rows[i][1]);
        } else {
            // The game mode: any, then every mode by name.
            Tgui_lbl::Create(filterwin.get(), langtexts[123], 16, y + 2); // 123 "Game mode"
            items.push_back(langtexts[124]); // 124 "Any"
            // "Any" takes index 0, so a mode stands one place later here than in `gmname`:
            // gmname[0] is item 1.
            items.insert(items.end(), gmname.begin(), gmname.end());
        }
        filtercombos[i] = Tgui_combo::Create(filterwin.get(), std::move(items), 141, y, 193);
    }
    Tgui_lbl::Create(filterwin.get(), langtexts[125], 16, 277); // 125 "Name"
    filtername = Tgui_in::Create(filterwin.get(), 141, 275, 193, 20);
    Tgui_lbl::Create(filterwin.get(), langtexts[126], 16, 302); // 126 "Map"
    filtermap = Tgui_in::Create(filterwin.get(), 141, 300, 193, 20);
    filterokbutton = button(filterwin, 30, 124, 334, 100);
    filtercancelbutton = button(filterwin, 27, 234, 334, 100);
}

void buildserverinfo() {
    serverinfowin = Tgui_win::Create(langtexts[127], 215, 20, 380, 380); // 127 "Server Info"
    serverinfotext = textbox(serverinfowin, 16, 25, 348, 100, 1, 1);
    serverinfoplayers = textbox(serverinfowin, 16, 130, 348, 205, 1, 1);
    serverinfookbutton = button(serverinfowin, 30, 264, 344, 100);
}

void buildrcon() {
    rconwin = Tgui_win::Create(langtexts[128], 215, 20, 380, 380); // 128 "Remote Control"
    Tgui_lbl::Create(rconwin.get(), withcolon(129), 16, 32);
    rconaddress = Tgui_in::Create(rconwin.get(), 164, 32, 200, 20);
    Tgui_lbl::Create(rconwin.get(), withcolon(130), 16, 57);
    rconpassword = Tgui_in::Create(rconwin.get(), 164, 57, 200, 20);
    rconpassword->pw = 1;
    Tgui_lbl::Create(rconwin.get(), withcolon(131), 16, 82);
    // The command input goes below its label over the full width, unlike the two inputs above,
    // which stand beside theirs.
    rconcommand = Tgui_in::Create(rconwin.get(), 16, 107, 348, 20);
    rconoutput = textbox(rconwin, 16, 132, 348, 232, 1, 1);
}

void buildjoin() {
    joinwin = Tgui_win::Create(langtexts[lang_pleasewait], 150, 170, 350, 200);
    jointext = textbox(joinwin, 16, 25, 318, 134, 0, 0);
    // The text has neither border nor scroll bar, as the password input (y 64) and the choice (y
    // 85) lie within its area, which reaches from 25 to 159.
    jointext->vscr->visible = 0;
    joinok = button(joinwin, 30, 124, 164, 100);
    joincancel = button(joinwin, 27, 234, 164, 100);
    // `adopt` appends to the window's `childs`, so the place of this call among the others decides
    // where the pages stand in that list. They get no position or size of their own.
    adopt(joinwidget, joinwin, 0, 0, 0, 0);
    joinpwinput = Tgui_in::Create(joinwin.get(), 16, 64, 318, 20);
    joinpwinput->pw = 1;
    joinchoice = Tgui_opt::Create(joinwin.get(), {}, 16, 85);
}

void buildupdate() {
    updatewin = Tgui_win::Create(langtexts[171], 105, 115, 430, 275); // 171 "New Version"
    updatetext = textbox(updatewin, 16, 25, 398, 184, 0, 0);
    updatetext->vscr->visible = 0;
    // The two buttons are stacked over the full width, 214 to 234 and 239 to 259, not side by side
    // as in the other windows.
    updatestartbutton = button(updatewin, 172, 16, 214, 398);
    updatedownloadbutton = button(updatewin, 173, 16, 239, 398);
}

void buildnews() {
    newswin = Tgui_win::Create(langtexts[174], 50, 115, 540, 250); // 174 "News"
    newstext = textbox(newswin, 16, 25, 508, 184, 1, 0);
    newstext->links = 1;
    newswebbutton = button(newswin, 175, 314, 214, 100);
    newsclosebutton = button(newswin, 31, 424, 214, 100);
}

void buildirc() {
    ircwin = Tgui_win::Create(langtexts[12], 5, 5, 630, 470); // 12 "Chat"
    ircline = Tgui_in::Create(ircwin.get(), 16, 434, 598, 20);
    irctext = textbox(ircwin, 16, 35, 443, 394, 1, 0);
    ircnicks = Tgui_list::Create(ircwin.get(), 464, 35, 150, 394);
}

void buildfriends() {
    friendswin = Tgui_win::Create(langtexts[lang_friends], 460, 0, 180, 480);
    // The window keeps to its column, x 460 to 640 over a height of 480, and cannot be dragged out
    // of it.
    friendswin->moveable = 0;
    adopt(friendswidget, friendswin, 16, 32, 148, 407);
    friendswebbutton = button(friendswin, 176, 16, 444, 148);
}

void builddownloads() {
    downloadswin = Tgui_win::Create(langtexts[177], 200, 10, 430, 460); // 177 "Downloads"
    // The list starts without entries on each build, so it has to be filled again after a language
    // change.
    downloadslist = Tgui_list::Create(downloadswin.get(), 16, 35, 398, 384);
    downloadsdeletebutton = button(downloadswin, 33, 16, 424, 100);
    downloadsdeleteallbutton = button(downloadswin, 178, 121, 424, 100);
    downloadsclosebutton = button(downloadswin, 31, 314, 424, 100);
}

// Every window global of the menus, the option dialogs' included.
std::vector<std::shared_ptr<Tgui_win>*> menuwindowslots() {
    // A window left out here would not be taken from `guiwindows` on a rebuild, and its earlier
    // build would stay beside the new one. The order of the entries does not matter, since
    // `rebuildwindows` takes the drawing order from `guiwindows`.
    return {&helpwin,       &optionswin, &serverlistwin, &connectwin, &filterwin,
            &serverinfowin, &rconwin,    &serveroptionswin, &joinwin, &updatewin,
            &newswin,       &ircwin,     &friendswin,    &downloadswin};
}

} // namespace

// Works in three steps: note and detach the earlier windows, build, reopen. Only the position, the
// open state and being modal carry over; typed text, selections and list contents are not copied.
// Windows that were closed get the position the build gives them.
void rebuildwindows(const std::vector<std::shared_ptr<Tgui_win>*>& slots, const std::function<void()>& build) {
    struct Earlier {
        std::shared_ptr<Tgui_win>* slot;
        std::shared_ptr<Tgui_win> win;
    };
    // Holds a second reference to each earlier window, which keeps it alive after its slot is
    // emptied: its position is still read after the build. Empty slots are passed over, so on a
    // first build the loops below have nothing to do.
    std::vector<Earlier> earlier;
    for (auto* slot : slots)
        if (*slot) earlier.push_back({slot, *slot});
    // The open ones in drawing order, so that they come back in it.
    std::vector<Earlier> open;
    // `guiwindows` is the outer loop because its order is the one to restore; looping over the
    // slots first would give the order of the slot list.
    for (const auto& w : guiwindows)
        for (const Earlier& e : earlier)
            if (e.win == w && w->visible == 1) open.push_back(e);
    // Copied before the loop below clears `guimodal`, as the reopening has to know which window
    // was modal. A modal window outside the slots stays modal.
    const std::shared_ptr<Tgui_win> modal = guimodal;
    bool focused = false;
    for (const Earlier& e : earlier) {
        // `e.win` still owns the window here, so emptying the slot does not destroy it while its
        // children are compared with the focus.
        e.slot->reset();
        std::erase(guiwindows, e.win);
        if (guimodal == e.win) guimodal.reset();
        for (const auto& child : e.win->childs)
            if (child == guifocus) focused = true;
        if (guifocus == e.win) focused = true;
    }
    // A popup of an earlier window would stay open over nothing.
    clearpopups();
    // Widgets of the earlier build keep no keyboard.
    if (focused) setguievent(nullptr);
    // The slots are empty and the earlier windows out of `guiwindows` by now, so the build meets
    // no remains of them.
    build();
    for (const Earlier& e : open) {
        // Read through the slot, which names the new window by now, while `e.win` is still the
        // earlier one. A slot the build left empty is skipped.
        const std::shared_ptr<Tgui_win>& now = *e.slot;
        if (!now) continue;
        now->x = e.win->x;
        now->y = e.win->y;
        // Runs in the earlier drawing order, so the window that was in front is opened last.
        now->open(modal == e.win ? 1 : 0, 1);
    }
}

void buildmenus() {
    // The order of the calls is the order in which the windows are made. A new window of this file
    // needs its call here, its slot in `menuwindowslots` and its globals in `resetmenuwindows`.
    rebuildwindows(menuwindowslots(), [] {
        buildhelp();
        buildoptionswindow();
        buildserverlist();
        buildconnect();
        buildfilters();
        buildserverinfo();
        buildrcon();
        buildserveroptionswindow();
        buildjoin();
        buildupdate();
        buildnews();
        buildirc();
        buildfriends();
        builddownloads();
    });
}

void resetmenuwindows() {
    // Lists the globals defined in this file; `optionswin` and `serveroptionswin` are not among
    // them although `buildmenus` makes them. The three widget slots are emptied too, so they have
    // to be filled again before the next build.
    clearvalues(helpwin, helptext, helpindexbutton, helpclosebutton, serverlistwin, serverlisttabs,
                serverlistfilterbutton, serverlistrefreshbutton, serverlistjoinbutton, serverlistconnectbutton,
                connectwin, connectaddress, connectfavorite, connectjoinbutton, connectcancelbutton, filterwin,
                filtercombos, filtername, filtermap, filterokbutton, filtercancelbutton, serverinfowin,
                serverinfotext, serverinfoplayers, serverinfookbutton, rconwin, rconaddress, rconpassword,
                rconcommand, rconoutput, joinwin, jointext, joinok, joincancel, joinpwinput, joinchoice, updatewin,
                updatetext, updatestartbutton, updatedownloadbutton, newswin, newstext, newswebbutton,
                newsclosebutton, ircwin, ircline, irctext, ircnicks, friendswin, friendswebbutton,
                downloadswin, downloadslist, downloadsdeletebutton, downloadsdeleteallbutton,
                downloadsclosebutton, browserwidget, joinwidget, friendswidget);
}
// Exists for its constructor, which ties the function to the console stage of the reset while the
// program's globals are set up.
const resetat registeredmenuwindows(resetstage::console, resetmenuwindows);

} // namespace fw
