#include "gui/optionswindow.h"

#include "base/reset.h"
#include "gui/serveroptionswindow.h"

namespace fw {

std::shared_ptr<Tgui_win> optionswin;
std::shared_ptr<Tgui_tab> optionstabs;

// Stand-in: the options window's frame and pages (src/gui). This one makes
// none.
void buildoptionswindow() {}
// Stand-in: fills the options window and shows a page (src/gui).
void showoptions(int) {}
// Stand-in: refreshes the menu windows' captions (src/gui).
void refreshoptions(int) {}
// Stand-in: the options window's buttons (src/gui). This one handles none.
int optionsevent() {
    return 0;
}
// Stand-in: empties the options window's "More" list (src/gui).
void optionsclosed() {}

int optiondialogopen() {
    return (optionswin && optionswin->visible == 1) || (serveroptionswin && serveroptionswin->visible == 1) ? 1 : 0;
}

void resetoptionswindow() {
    clearvalues(optionswin, optionstabs);
}

} // namespace fw
