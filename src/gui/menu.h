// The main menu and the GUI's per-frame work.
#pragma once

#include "gui/gui.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "gui/msgbox.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// The frame function of the main menu (program state 0).
void mainmenu();
// One text button of the main menu's column at (x, y): 1 in the frame it is
// clicked, else 0; while hovered it shows its tooltip (none when empty).
int menubutton(const std::string& text, int x, int y, const std::string& tooltip);
// 1 while the overlay picture of the menu screen shows.
extern int menusquint;
// Asks whether to quit, in the message box; a box already asking it only
// comes to the front.
void askquit();
// Ends the program as the quit question's answer does: logs out of the
// online network, keeps the cached online server list and exits with status
// 0.
void quitprogram();
// Test seam, not a feature: quitprogram hands the status here instead of
// ending the process (empty: the process ends).
extern std::function<void(int status)> test_quitexit;
// Writes the server browser's list of known servers to its cache file, so
// that the next start shows them before any answer arrives.
void saveserverlist();
// The main menu's fade-in after a game: its value and its phase; both 0
// start the fade-in again.
extern float menufade;
extern int menufadephase;
// Starts the main menu's fade-in again, as when the program comes back to
// the menu from a game.
void restartmenufade();
// Opens the join dialog's window modal and in front; its opening sound
// plays only when it was closed.
void openjoinwindow();
// The main menu's New Map button: the editor's `newmap`, filled when the
// program is wired. Empty: nothing.
extern std::function<void()> menunewmap;  // filled by newmap (editor/editor.h)

// What the main menu leaves to the online services (src/online), whose
// windows it shows: the server browser with its connect, filter and
// information windows, the join dialog, the login box and the chat. The
// program fills the slots when it is wired (online/browsermenu.h); an empty
// one does nothing, a click or choice it would take goes to no one, `unread`
// reads 0 and the IRC button has no tooltip.
struct Tmenuonline {
    // The Servers button.
    std::function<void()> serverlist;  // filled by serverlistbutton (online/browsermenu.h)
    // Opens the window offering a newer version when one is known.
    std::function<void()> versioncheck;  // filled by offerversion (online/browsermenu.h)
    // 1 while the account has unread private messages: the Friends button
    // pulses, and opening the friends list asks to read them.
    std::function<int()> unread;
    // The IRC button's tooltip.
    std::function<std::string()> irctooltip;
    // A line entered in the chat's input.
    std::function<void(const std::string& text)> chatinput;  // filled by ircinput (online/irc.h)
    // A click on a widget of the online services' windows; false when the
    // widget is none of theirs.
    // Filled by browserclick (online/browsermenu.h).
    std::function<bool(const std::shared_ptr<Tgui>& focus)> click;
    // A context-menu entry of the server browser; false when the entry is
    // none of its.
    std::function<bool(const std::string& choice)> choice;
    // The answer to the question whether to clear the recently joined
    // servers.
    std::function<void()> clearrecent;
    // Draws the login box and handles the mouse over it.
    std::function<void()> loginbox;  // filled by loginstatusbox (online/browsermenu.h)
    // The per-frame work of the open browser, join and information windows.
    std::function<void()> refresh;  // filled by refreshbrowser (online/browsermenu.h)
    // Before the program ends: the logout and the cached server list.
    std::function<void()> quit;  // filled by leaveonline (online/browsermenu.h)
    // Keeps the server browser's online list in its cache file.
    std::function<void()> savelist;
};
extern Tmenuonline menuonline;

// The fade-in, the quit seam, the New Map button's body and the online
// services' slots as at program start.
void resetmenu();

} // namespace fw
