// The server options window: the settings of a server this program hosts
// in five pages (server, map, settings, bots, more settings), and the start
// of a listen server on the chosen map.
//
// Its controls show the configured value of a server setting each; they are
// filled when the window opens (not while it is open, so edits survive page
// changes) and the settings files write server.cfg from them. A choice that
// shows no valid entry (a language file with fewer items than the setting
// has values) and a map list without a selection write the setting's own
// value, so saving never changes a setting nobody touched.
#pragma once

#include "gui/lists.h"
#include "gui/maplist.h"
#include "gui/popups.h"
#include "gui/textinput.h"
#include "gui/widgets.h"
#include "gui/window.h"

#include <memory>
#include <string>

namespace fw {

extern std::shared_ptr<Tgui_win> serveroptionswin;
extern std::shared_ptr<Tgui_tab> serveroptionstabs;
extern std::shared_ptr<Tgui_combo> maptypecombo;
extern std::shared_ptr<Tgui_ml> maplistwidget;

// The frame's buttons: start (apply in a game), cancel and help.
extern std::shared_ptr<Tgui_btn> serveroptionsstart;
extern std::shared_ptr<Tgui_btn> serveroptionscancel;
extern std::shared_ptr<Tgui_btn> serveroptionshelp;
// The server page's controls that follow the program's state: the host port
// (inactive in a game) and the LAN box, which locks the online-only box.
extern std::shared_ptr<Tgui_in> svhostportinput;
extern std::shared_ptr<Tgui_chk> svlancheck;
extern std::shared_ptr<Tgui_chk> svvorxonlycheck;
// The "More Settings" page: the list of the server settings (core/options.h
// `svmoreview` is what it shows), the chosen one's info, its value editors
// and the set and default buttons.
extern std::shared_ptr<Tgui_alist> moresettings;
extern std::shared_ptr<Tgui_lbl> svmoreinfo;
extern std::shared_ptr<Tgui_in> svmoreinput;
extern std::shared_ptr<Tgui_combo> svmorecombo;
extern std::shared_ptr<Tgui_btn> svmoreset;
extern std::shared_ptr<Tgui_btn> svmoredefault;

// Makes the window's frame and every page's widgets, closed; the map page
// reads the map types and lists every map. Installs the window as the
// source of server.cfg's values (settingsfiles.h `serveroptionscontrols`).
void buildserveroptionswindow();
// Fills the window from the settings unless it is open (reading server.cfg
// first when in the menu), then shows page `page` (0 to 4) and applies the
// menu's or the game's captions and rules.
void showserveroptions(int page);
// Reads maptypes.lst into the map types and the map type combo box.
void loadmaptypes();
// Carries out this frame's GUI event when it concerns the server options
// window (in the menu and in a game): 1 when it did, else 0.
int serveroptionsevent();
// The per-frame rule of the open window: while the LAN box is ticked the
// online-only box is unticked and inactive, otherwise active.
void refreshserveroptions();

// The page control that shows the server setting `command`; null for none.
std::shared_ptr<Tgui> serveroptionscontrol(const std::string& command);
// The text a page control writes for the server setting `command`: the
// control's value, or the setting's own value where the control shows no
// valid choice (or there is no such control).
std::string serveroptionsvalue(const std::string& command);

// No server options window, as before start-up.
void resetserveroptionswindow();

} // namespace fw
