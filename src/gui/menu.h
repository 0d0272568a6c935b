// The main menu and the GUI's per-frame work.
#pragma once

#include "gui/gui.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "gui/msgbox.h"

#include <functional>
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
// Cancels the join under way: the server is told when a connection to it
// exists, and the menu shows the server browser again.
void canceljoin();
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
// Opens the join dialog's window unless it is open.
void openjoinwindow();
// The main menu's New Map button: the editor's `newmap`, filled when the
// program is wired. Empty: nothing.
extern std::function<void()> menunewmap;

// The fade-in, the quit seam and the New Map button's body as at program
// start.
void resetmenu();

} // namespace fw
