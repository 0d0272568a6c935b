// The server options window: the settings of a server this program hosts
// in five pages (server, map, settings, bots, more settings), and the start
// of a listen server on the chosen map.
#pragma once

#include "gui/maplist.h"
#include "gui/popups.h"
#include "gui/widgets.h"
#include "gui/window.h"

#include <memory>

namespace fw {

extern std::shared_ptr<Tgui_win> serveroptionswin;
extern std::shared_ptr<Tgui_tab> serveroptionstabs;
extern std::shared_ptr<Tgui_combo> maptypecombo;
extern std::shared_ptr<Tgui_ml> maplistwidget;

// Makes the window's frame and every page's widgets, closed; the map page
// reads the map types and lists every map.
void buildserveroptionswindow();
// Fills the window from the settings unless it is open, then shows page
// `page` (0 to 4).
void showserveroptions(int page);
// Reads maptypes.lst into the map types and the map type combo box.
void loadmaptypes();
// Carries out this frame's GUI event when it concerns the server options
// window (in the menu and in a game): 1 when it did, else 0.
int serveroptionsevent();

// No server options window, as before start-up.
void resetserveroptionswindow();

} // namespace fw
