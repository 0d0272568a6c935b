// The main menu and the GUI's per-frame work.
#pragma once

#include "gui/gui.h"
#include "gui/msgbox.h"

#include <string>
#include <vector>

namespace fw {

// Builds the menus at start-up (and again after a language change).
void buildmenus();
// The frame function of the main menu (program state 0).
void mainmenu();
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
// Records a file received from a server in the downloads list and its
// cache file.
void adddownload(const std::string& path);

// Shows a help topic in the help window and opens that window at (x, y).
void showhelp(const std::string& topic);
void openhelpwindow(int x, int y);

} // namespace fw
