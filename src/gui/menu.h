// The main menu and the GUI's per-frame work.
#pragma once

#include "gui/gui.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "gui/msgbox.h"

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
// Sets the caption of the server browser's filter button.
void setfilterbuttoncaption(const std::string& caption);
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
// The fade-in as at program start.
void resetmenu();

} // namespace fw
