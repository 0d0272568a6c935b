#include "gui/menuhelpers.h"

#include "base/standins.h"

namespace fw {

// Stand-in: loads a help topic into the help window (src/gui).
void showhelp(const std::string&) {}
// Stand-in: opens the help window at (x, y) (src/gui).
void openhelpwindow(int, int) {}
// Stand-in: draws the main menu's online login box (src/gui).
void loginstatusbox() {}
// Stand-in: carries out a main-menu context menu's choice (src/gui).
void serverlistbuttons(const std::string&) {}
// Stand-in: appends the date and the path to core/dls.cache and shows the
// line in the main menu's downloads list (src/gui). This one notes the call.
void adddownload(const std::string& path) {
    notestandin("adddownload", path);
}
// Stand-in: fills the downloads list (src/gui).
void listdownloads() {}
// Stand-in: deletes downloaded files (src/gui).
void deletedownloads(int) {}
// Stand-in: starts the updater (src/gui).
void startupdate() {}

void resetmenuhelpers() {}

} // namespace fw
