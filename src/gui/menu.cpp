#include "gui/menu.h"

#include "base/reset.h"
#include "base/standins.h"

namespace fw {

float menufade;
int menufadephase;

void restartmenufade() {
    menufade = 0;
    menufadephase = 0;
}

// Stand-in: opens the join dialog's window, which shows the join's progress,
// its prompts and errors (src/gui). This one notes the call.
void openjoinwindow() {
    notestandin("openjoinwindow");
}

void resetmenu() {
    clearvalues(menufade, menufadephase);
}

// Stand-in: creates the main menu's windows and dialogs in the current
// language (src/gui).
void buildmenus() {}
// Stand-in: draws the main menu and runs its widgets (src/gui). This one
// draws only the open windows (a message box), over a black screen.
void mainmenu() {
    drawgui();
}
// Stand-in: sets the caption of the server browser's filter button (the
// browser lives in src/online).
void setfilterbuttoncaption(const std::string&) {}
// Stand-in: writes the server browser's list of known servers to its cache
// file in the settings folder (the browser lives in src/online). With no
// browser there is no list to keep.
void saveserverlist() {}
// Stand-in: appends the date and the path to core/dls.cache and shows the
// line in the main menu's downloads list (src/gui). This one notes the call.
void adddownload(const std::string& path) {
    notestandin("adddownload", path);
}
// Stand-in: loads a help topic into the help window (src/gui).
void showhelp(const std::string&) {}
// Stand-in: opens the help window at (x, y) (src/gui).
void openhelpwindow(int, int) {}

} // namespace fw
