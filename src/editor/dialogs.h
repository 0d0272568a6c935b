// The editor's dialogs: options, file browser, map settings, tile and entity
// properties, colour picker, shift and blend, and the answers to the
// questions the editor asks in the shared message box.
//
// `initdialogs` builds every dialog in the current language (at start-up and
// again after a language change, from `initsidebar`); the windows are
// program globals that stay registered for the run, so a rebuild replaces
// only their widgets. The editor frame hands its GUI events here.
//
// Questions and messages share one message box and are told apart by its
// title. The file browser likewise acts by its title, which each purpose
// sets when it opens the browser.
#pragma once

#include "gui/imagewidgets.h"
#include "gui/lists.h"
#include "gui/popups.h"
#include "gui/textinput.h"
#include "gui/widgets.h"
#include "gui/window.h"

#include <array>
#include <memory>
#include <string>

namespace fw {

struct Te;

// ---- Options --------------------------------------------------------------------

extern Tgui_win edoptionswin;
extern std::shared_ptr<Tgui_chk> edoptminimap, edoptgrid, edoptshadows, edoptentities, edoptentgfx;
extern std::shared_ptr<Tgui_btn> edoptok, edoptcancel;

// ---- File browser -----------------------------------------------------------------

extern Tgui_win browsewin;
extern std::shared_ptr<Tgui_list> browselist;
extern std::shared_ptr<Tgui_in> browsename;
extern std::shared_ptr<Tgui_btn> browseok, browsecancel;

// ---- Map settings (a new map or this map's properties, by title) --------------------

extern Tgui_win mapsetwin;
extern std::shared_ptr<Tgui_in> mapsetwidth, mapsetheight, mapsettileset, mapsetbackimg, mapsetscrollx,
    mapsetscrolly;
extern std::shared_ptr<Tgui_ibtn> mapsetbackclear;
extern std::shared_ptr<Tgui_col> mapsetbackcolor;
extern std::shared_ptr<Tgui_chk> mapsetscrolltile;
extern std::shared_ptr<Tgui_btn> mapsetok, mapsetcancel;

// ---- Tile properties (always of the brush's tile) ------------------------------------

extern Tgui_win tilepropwin;
extern std::shared_ptr<Tgui_btn> tilepropprev, tilepropnext, tilepropclose, tilepropsave, tilepropload;
extern std::shared_ptr<Tgui_img> tilepropimage;
extern std::shared_ptr<Tgui_lbl> tilepropnumber;
extern std::shared_ptr<Tgui_opt> tilepropmode;

// ---- Entity properties ----------------------------------------------------------------

extern Tgui_win entpropwin;
extern std::shared_ptr<Tgui_lbl> entpropcoords, entproprotlabel;
extern std::shared_ptr<Tgui_in> entpropname, entproptrigger;
extern std::shared_ptr<Tgui_rot> entproprot;
extern std::shared_ptr<Tgui_btn> entpropok, entpropcancel, entpropdelete;
// The shared rows each entity type places in its own way.
extern std::array<std::shared_ptr<Tgui_lbl>, 15> entproplabels;
extern std::array<std::shared_ptr<Tgui_in>, 15> entpropinputs;
extern std::array<std::shared_ptr<Tgui_opt>, 10> entpropoptions;
extern std::array<std::shared_ptr<Tgui_chk>, 10> entpropchecks;
extern std::array<std::shared_ptr<Tgui_combo>, 10> entpropcombos;
extern std::shared_ptr<Tgui_col> entpropcolor;
extern std::shared_ptr<Tgui_img> entpropimage;
// The entity the form was filled from. OK stores into it alone: once it is
// freed, a new entity on its tile is not it.
extern std::weak_ptr<Te> edediting;

// ---- Colour picker ---------------------------------------------------------------------

extern Tgui_win colorwin;
extern std::array<std::shared_ptr<Tgui_lbl>, 3> colorvalues;
extern std::array<std::shared_ptr<Tgui_hscr>, 3> colorsliders;
extern std::shared_ptr<Tgui_col> colorpreview;
extern std::array<std::shared_ptr<Tgui_col>, 16> colorswatches;
extern std::shared_ptr<Tgui_btn> colorok, colorcancel;
// The colour field being edited, null when none.
extern std::shared_ptr<Tgui_col> colortarget;

// ---- Shift and blend ----------------------------------------------------------------------

extern Tgui_win shiftwin;
extern std::shared_ptr<Tgui_btn> shiftup, shiftdown, shiftleft, shiftright;

extern Tgui_win blendwin;
// Nine direction buttons, 3 x 3, row by row; the centre one means no blend.
extern std::array<std::shared_ptr<Tgui_ibtn>, 9> blenddirs;
extern std::shared_ptr<Tgui_combo> blendtype;
extern std::shared_ptr<Tgui_btn> blendok, blendcancel;

// The blend direction of each button (-1 for the centre) and the button of
// each direction: 0 up, 1 up-right, 2 right, 3 down-right, 4 down, 5
// down-left, 6 left, 7 up-left.
inline constexpr std::array<int, 9> blendbuttoncode = {7, 0, 1, 6, -1, 2, 5, 4, 3};
inline constexpr std::array<int, 8> blendcodebutton = {1, 2, 5, 8, 7, 6, 3, 0};

// ---- Building and the frame's events -------------------------------------------------------

// Builds (or rebuilds) every dialog, closed, in the current language.
void initdialogs();
// A click (event 1) on a widget of a dialog or of the message box; false
// when the widget is none of theirs.
bool dialogclick(const Tgui* widget);
// A click on a sidebar button that opens a dialog or acts through one
// (new, open, save, map settings, options, tile properties, the palette,
// export, shift); false for the other widgets.
bool dialogsidebarclick(const Tgui* widget);
// A text input took the keyboard (event 5): the inputs that browse for a
// file open the browser instead and let go of the keyboard.
void dialogedit();
// A window's close box closed it (event 4).
void dialogclosed(const Tgui_win& window);

// Opens a window that is closed (not modal, with its sound) or brings an
// open one to the front.
void edopenwindow(Tgui_win& window);
// Fills the entity dialog from the entity and opens it.
void edentitydialog(Te& entity);
// The blend dialog for the tile the tile menu was opened on (inside the map).
void edblenddialog();
// The colour picker, modal, on a colour field.
void edcolorpicker(const std::shared_ptr<Tgui_col>& field);
// The export of the tools tab by the chosen entry of its scale list.
void edexport(int entry);

// No dialog built, no target, no entity: as at program start.
void resetdialogs();

// ---- Operations the dialogs call ------------------------------------------------------------

// The entity form: flag 0 fills the dialog from the entity, any other flag
// stores the dialog into it. Null does nothing.
void edentityprops(Te* entity, int flag);
// Lists a folder into the browser with a filter ("", "map", "[image]",
// "[sound]"), and follows a folder entry of the list (the way up, or a
// bracketed name that is a folder).
void edbrowse(const std::string& folder, const std::string& filter);
void edbrowsego(const std::string& entry);
// The browser for saving the map.
void edsavedialog();
// 1 when the path names a regular file that loads as an image (a sound).
int fileisimage(const std::string& path);
int fileissound(const std::string& path);
// Shows tileset tile n in the tile dialog and makes it the brush tile; stores
// the mode chosen in the dialog for tile n.
void edtilemodeshow(int n);
void edtilemodeset(int n);
// The map settings dialog's background fields into the map; a background
// name that would leave gfx/backgrounds is refused with a message and the
// map keeps its background.
void edapplysettings();
// The map painted with another tileset: tiles the new one lacks become tile
// 0. When it does not load, the map stays on the tileset it had (a fresh
// map only when that one does not load either), with a message.
void edtileset(const std::string& name);
// (Resizing, shifting, the blend buttons and their placement, the export
// and the settings file are the editor's operations: editor/editor.h.)
// Writes the minimap's picture as a PNG file; false when it was not written.
bool edsaveminimap(const std::string& path, int level);

} // namespace fw
