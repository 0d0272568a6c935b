// The main menu's windows and the widgets that other code addresses.
//
// `buildmenus` makes them once at start-up and again after a language
// change; every global below then names the new build. The windows are made
// closed: the main menu, the join, the online client and the option dialogs
// open, fill and close them. The options and server options windows are
// their own files' (gui/optionswindow.h, gui/serveroptionswindow.h);
// buildmenus makes them in their place in the window order.
#pragma once

#include "gui/lists.h"
#include "gui/popups.h"
#include "gui/textbox.h"
#include "gui/textinput.h"
#include "gui/widgets.h"
#include "gui/window.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace fw {

// Makes every menu window with its widgets, closed, in drawing order. Run
// again (a language change), it replaces the earlier build: see
// rebuildwindows.
void buildmenus();

// Builds a group of windows anew: the windows the slots hold leave
// `guiwindows` and the slots are emptied, `build` fills them, and each window
// that was open opens again as its new build, where it was, in the same
// drawing order (modal again if it was). Popups close, and a widget of the
// earlier build loses the keyboard. The first build (empty slots) just builds.
void rebuildwindows(const std::vector<std::shared_ptr<Tgui_win>*>& slots, const std::function<void()>& build);

// The help window: the topic's text with links, the index and close buttons.
extern std::shared_ptr<Tgui_win> helpwin;
extern std::shared_ptr<Tgui_tb> helptext;
extern std::shared_ptr<Tgui_btn> helpindexbutton;
extern std::shared_ptr<Tgui_btn> helpclosebutton;

// The server browser: its tabs, the list (`browserwidget`) and four buttons.
extern std::shared_ptr<Tgui_win> serverlistwin;
extern std::shared_ptr<Tgui_tab> serverlisttabs;
extern std::shared_ptr<Tgui_btn> serverlistfilterbutton;
extern std::shared_ptr<Tgui_btn> serverlistrefreshbutton;
extern std::shared_ptr<Tgui_btn> serverlistjoinbutton;
extern std::shared_ptr<Tgui_btn> serverlistconnectbutton;

// The typed address to join.
extern std::shared_ptr<Tgui_win> connectwin;
extern std::shared_ptr<Tgui_in> connectaddress;
extern std::shared_ptr<Tgui_chk> connectfavorite;
extern std::shared_ptr<Tgui_btn> connectjoinbutton;
extern std::shared_ptr<Tgui_btn> connectcancelbutton;

// The server browser's filters: nine combo boxes in the order of the
// settings filter_online, filter_nopw, filter_novorx, filter_players,
// filter_bots, filter_notfull, filter_fog, filter_scripts, filter_mode, and
// the name and map inputs.
constexpr int filtercombocount = 9;
extern std::shared_ptr<Tgui_win> filterwin;
extern std::array<std::shared_ptr<Tgui_combo>, filtercombocount> filtercombos;
extern std::shared_ptr<Tgui_in> filtername;
extern std::shared_ptr<Tgui_in> filtermap;
extern std::shared_ptr<Tgui_btn> filterokbutton;
extern std::shared_ptr<Tgui_btn> filtercancelbutton;

// A browsed server's details (`serverinfotext`) and player list.
extern std::shared_ptr<Tgui_win> serverinfowin;
extern std::shared_ptr<Tgui_tb> serverinfotext;
extern std::shared_ptr<Tgui_tb> serverinfoplayers;
extern std::shared_ptr<Tgui_btn> serverinfookbutton;

// Remote control of a server from the menu.
extern std::shared_ptr<Tgui_win> rconwin;
extern std::shared_ptr<Tgui_in> rconaddress;
extern std::shared_ptr<Tgui_in> rconpassword;
extern std::shared_ptr<Tgui_in> rconcommand;
extern std::shared_ptr<Tgui_tb> rconoutput;

// The join dialog (its pages are `joinwidget`).
extern std::shared_ptr<Tgui_win> joinwin;
extern std::shared_ptr<Tgui_tb> jointext;
extern std::shared_ptr<Tgui_btn> joinok;
extern std::shared_ptr<Tgui_btn> joincancel;
extern std::shared_ptr<Tgui_in> joinpwinput;
extern std::shared_ptr<Tgui_opt> joinchoice;

// The offer of a newer version.
extern std::shared_ptr<Tgui_win> updatewin;
extern std::shared_ptr<Tgui_tb> updatetext;
extern std::shared_ptr<Tgui_btn> updatestartbutton;
extern std::shared_ptr<Tgui_btn> updatedownloadbutton;

// The online network's news.
extern std::shared_ptr<Tgui_win> newswin;
extern std::shared_ptr<Tgui_tb> newstext;
extern std::shared_ptr<Tgui_btn> newswebbutton;
extern std::shared_ptr<Tgui_btn> newsclosebutton;

// The chat.
extern std::shared_ptr<Tgui_win> ircwin;
extern std::shared_ptr<Tgui_in> ircline;
extern std::shared_ptr<Tgui_tb> irctext;
extern std::shared_ptr<Tgui_list> ircnicks;

// The friends list.
extern std::shared_ptr<Tgui_win> friendswin;
extern std::shared_ptr<Tgui_btn> friendswebbutton;

// Files received from servers.
extern std::shared_ptr<Tgui_win> downloadswin;
extern std::shared_ptr<Tgui_list> downloadslist;
extern std::shared_ptr<Tgui_btn> downloadsdeletebutton;
extern std::shared_ptr<Tgui_btn> downloadsdeleteallbutton;
extern std::shared_ptr<Tgui_btn> downloadsclosebutton;

// A widget of the online services that lives as a program global and that
// the build puts into its window with its kind code: the server browser's
// list (`serverlist`, online/serverlist.h) and the join dialog's pages
// (`joinmenu`, online/joinmenu.h) and the friends list (`friendslist`,
// online/friendslist.h). Filled when the program is wired; an empty one
// leaves its window without it. A widget with parts of its own (the friends
// list's scroll bar) places itself through `place`.
struct Tmenuwidget {
    Tgui* widget = nullptr;
    int kind = 0;
    std::function<void(Tgui_win& win, float x, float y, int w, int h)> place;
};
extern Tmenuwidget browserwidget;
extern Tmenuwidget joinwidget;
extern Tmenuwidget friendswidget;

// No menu windows and no widgets of the online services, as before
// start-up.
void resetmenuwindows();

} // namespace fw
