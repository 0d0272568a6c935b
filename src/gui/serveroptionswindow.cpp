#include "gui/serveroptionswindow.h"

#include "base/reset.h"

namespace fw {

std::shared_ptr<Tgui_win> serveroptionswin;
std::shared_ptr<Tgui_tab> serveroptionstabs;
std::shared_ptr<Tgui_combo> maptypecombo;
std::shared_ptr<Tgui_ml> maplistwidget;

// Stand-in: the server options window's frame and pages (src/gui). This one
// makes none.
void buildserveroptionswindow() {}
// Stand-in: fills the server options window and shows a page (src/gui).
void showserveroptions(int) {}
// Stand-in: reads maptypes.lst (src/gui).
void loadmaptypes() {}
// Stand-in: the server options window's buttons (src/gui). This one
// handles none.
int serveroptionsevent() {
    return 0;
}

void resetserveroptionswindow() {
    clearvalues(serveroptionswin, serveroptionstabs, maptypecombo, maplistwidget);
}

} // namespace fw
