// Small functions the menus call: the help viewer, the context menus'
// choices, the record of downloaded files with its window, and the start of
// the updater.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fw {

// Shows a help topic in the help window (opening it where it stands or
// raising it), opens a web address in the system's browser, or opens the
// options window on the page the two special topics name.
void showhelp(const std::string& topic);
// Opens the help window at (x, y), or brings it to the front.
void openhelpwindow(int x, int y);
// Carries out a context menu's choice in the main menu, by the entry's text
// (the server browser's entries through `menuonline`, gui/menu.h).
void serverlistbuttons(const std::string& choice);
// Records a file received from a server in core/dls.cache and the downloads
// list.
void adddownload(const std::string& path);
// Fills the downloads list from core/dls.cache, dropping lines of files that
// are gone.
void listdownloads();
// Deletes the selected downloaded file (0) or every listed one (1), then
// lists again. Only files inside the program folder are deleted, with their
// folder when it is left empty and lies below a top folder.
void deletedownloads(int all);
// Starts the updater: a copy of the program as "aup" (with the program's
// extension) in the folder "update" beside it, started with "-update", and
// this program ends. When the copy cannot be made or started, a message box
// says so and the program goes on.
void startupdate();
// Test seam, not a user feature: the program file to copy in place of the
// running one, and what starts the copy (it receives the argument vector) in
// place of starting it and ending the program; empty values restore the
// real ones.
void test_setupdater(const std::string& program, std::function<void(const std::vector<std::string>&)> start);

// The real updater start again, as at program start.
void resetmenuhelpers();

} // namespace fw
