// Small functions the menus call: the help viewer, the online login box,
// the context menus' choices, the record of downloaded files with its
// window, and the start of the updater.
#pragma once

#include <string>

namespace fw {

// Shows a help topic in the help window (opening it where it stands or
// raising it), opens a web address in the system's browser, or opens the
// options window on the page the two special topics name.
void showhelp(const std::string& topic);
// Opens the help window at (x, y), or brings it to the front.
void openhelpwindow(int x, int y);
// Draws the online login box of the main menu and handles the mouse over it.
void loginstatusbox();
// Carries out a context menu's choice in the main menu, by the entry's text.
void serverlistbuttons(const std::string& choice);
// Records a file received from a server in core/dls.cache and the downloads
// list.
void adddownload(const std::string& path);
// Fills the downloads list from core/dls.cache, dropping lines of files that
// are gone.
void listdownloads();
// Deletes the selected downloaded file (0) or every listed one (1).
void deletedownloads(int all);
// Starts the updater.
void startupdate();

// No help shown and no downloads listed, as at program start.
void resetmenuhelpers();

} // namespace fw
