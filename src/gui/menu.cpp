#include "gui/menu.h"

#include "base/reset.h"
#include "base/standins.h"

namespace fw {

float menufade;
int menufadephase;
int menusquint;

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
    clearvalues(menufade, menufadephase, menusquint);
}

// Stand-in: draws the main menu and runs its widgets (src/gui). This one
// draws only the open windows (a message box), over a black screen.
void mainmenu() {
    drawgui();
}
// Stand-in: draws one button of the menu column (src/gui). This one draws
// nothing and is never clicked.
int menubutton(const std::string&, int, int, const std::string&) {
    return 0;
}
// Stand-in: sets the caption of the server browser's filter button (the
// browser lives in src/online).
void setfilterbuttoncaption(const std::string&) {}
// Stand-in: writes the server browser's list of known servers to its cache
// file in the settings folder (the browser lives in src/online). With no
// browser there is no list to keep.
void saveserverlist() {}

} // namespace fw
