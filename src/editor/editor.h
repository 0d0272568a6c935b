// The map editor: program state 4.
//
// `newmap` enters it with a fresh map, the main loop then calls `editor`
// once a frame, and `closeeditor` returns to the main menu. The map itself
// (tiles, modifiers, display records, entities, tileset) is the world's; the
// editor changes it through the world's operations. Its windows are built
// once by `initsidebar` (and again after a language change) and only opened,
// filled and closed afterwards.
//
// The brush is the sidebar's tile palette (`sbtilelist`): `sel` the tile
// frame, `modifier` the modifier byte, `data` the display record.
#pragma once

#include "gui/lists.h"
#include "gui/popups.h"
#include "gui/tilelist.h"
#include "gui/widgets.h"
#include "gui/window.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

struct Te;

// ---- State --------------------------------------------------------------------

// The pulse angle, 0 to 355 in steps of 5, moves on every editor frame;
// pulsing highlights take its sine.
extern int edpulse;
// The folder and filter the file browser lists.
extern std::string edbrowsefolder, edbrowsefilter;
// The name the map was last loaded or saved under; "" after a new map from
// the dialog or a failed load.
extern std::string edlastmap;
// 1 while the rectangle mode holds its first corner (edselx1, edsely1); the
// second corner is edselx2, edsely2.
extern int edrectpending;
extern int edselx1, edsely1, edselx2, edsely2;
// The tile of the entity whose property dialog is open.
extern int ededitx, ededity;
// The entity under the mouse, set by the marker drawing of the frame. Held
// weakly: an entity freed or dropped by a round reset is gone from here too.
extern std::weak_ptr<Te> edhoverent;
// A detached copy of an entity for paste, null when none.
extern std::shared_ptr<Te> edclipboard;
// The tiles the entity and the tile context menus were opened on.
extern int edmenux, edmenuy, edtilemenux, edtilemenuy;
// The picker: 0 none, 1 a teleport target, 2 a radius, 3 a size (100 + n
// after tools option n), with the tile of the entity it picks for (or the
// start tile of a tools drag).
extern int edpickmode;
extern int edpickx, edpicky;
// 1 while a tools-tab drag has its start tile.
extern int edtooldrag;
// The integer parameters of the entity that receive a picked width and height.
extern int edpickw, edpickh;
// The shift keys held: 0, 1 or 2.
extern int edshiftheld;

// ---- The sidebar --------------------------------------------------------------

// The panel on the left edge; its title bar lies above the screen.
extern Tgui_win sidebarwin;
extern std::shared_ptr<Tgui_ibtn> sbnew, sbopen, sbsave, sbmapsettings, sboptions, sbquit;
// The tabs (tiles, entities, tools) and the tiles tab's modes (paint,
// rectangle, fill): their `sel` flags are the current choices.
extern std::shared_ptr<Tgui_ibtn> sbtiles, sbentities, sbtools, sbpaint, sbrect, sbfill;
// The brush.
extern std::shared_ptr<Tgui_tilelist> sbtilelist;
extern std::shared_ptr<Tgui_btn> sbtileprops;
extern std::shared_ptr<Tgui_ibtn> sbrotation;
extern std::shared_ptr<Tgui_btn> sbbrightness;
extern std::shared_ptr<Tgui_combo> sbentcategory;
extern std::shared_ptr<Tgui_list> sbentlist;
extern std::shared_ptr<Tgui_opt> sbtooloption;
extern std::shared_ptr<Tgui_combo> sbexportscale;
extern std::shared_ptr<Tgui_btn> sbexport, sbshiftmap;

// The selected tab: 0 tiles, 1 entities, 2 tools, -1 none.
int edtab();
// The selected mode of the tiles tab: 0 paint, 1 rectangle, 2 fill, -1 none.
int edmode();

// Builds (or rebuilds) the sidebar in the current language, closed. Returns 0.
int initsidebar();
// Shows the page of tab 0, 1 or 2 and selects its button; any other value
// leaves every page hidden.
void sidebartab(int tab);
// Selects mode 0, 1 or 2 of the tiles tab; any other value changes nothing.
void sidebarmode(int mode);
// Fills the entity list with the type names of a category: the first entry
// of language text 433 lists the Info, Env, Gen, Func and Trigger types in
// that order, any other text the names whose first three letters match its
// first three letters (fewer when it is shorter), ignoring case.
void entityfilter(const std::string& category);
// The click handler of a sidebar widget; false when the widget is none of them.
bool sidebarclick(const Tgui* widget);
// No sidebar built, as at program start (the panel itself stays registered).
void resetsidebar();

// ---- Entering, the frame, leaving -----------------------------------------------

// Enters the editor with a new 50 x 50 map of the tileset "fwndnorm.bmp".
void newmap();
// The frame function of program state 4. Returns 0.
int editor();
// Leaves the editor for the main menu; the map stays in memory.
void closeeditor();
// The quit question (also asked by the sidebar's quit button): shown modal
// in the message box, or brought to the front when it is open.
void edquitquestion();
// The tileset of new maps.
inline constexpr const char* eddefaulttileset = "fwndnorm.bmp";

// ---- Painting and filling -------------------------------------------------------

// Paints the brush on tile (x, y), which must lie inside the map: frame and
// modifier, and for a blend modifier the display record. No refresh.
void edsettile(int x, int y);
// Paints the brush on every tile of the rectangle (corners in any order)
// that lies inside the map, then refreshes the whole map.
void edfillrect(int x1, int y1, int x2, int y2);

// ---- Trigger-link lines -----------------------------------------------------------

// The lines from each entity to the entities its trigger names.
struct Ted_tr {
    int x1 = 0, y1 = 0; // the triggering entity's tile
    int x2 = 0, y2 = 0; // the triggered entity's tile

    // Rebuilds the lines from the entity list: for each entity with a
    // trigger, for each trimmed part in order, a line to every named entity
    // in list order. Stops at `maxlines` with one console line. Returns 0.
    static int update();
    // Empties the lines.
    static void freeall();
    // Draws every line (while Space is held). Returns 0.
    static int draw();
    // Draws the lines that start at tile (x, y) and, pulsing, those that end
    // there. Returns 0.
    static int drawat(int x, int y);
    // The lines as the last update left them.
    static const std::vector<Ted_tr>& lines();
    // The most lines one update builds.
    static constexpr size_t maxlines = 100000;
};

// ---- Map reshaping, overlays, settings file, minimap, scene, lights, export ----------

// Moves tiles, modifiers, display records and entities (and teleport
// targets) by dx, dy tiles; what leaves the map is lost, new tiles are empty.
void edshift(int dx, int dy);
// Resizes the map to |w| x |h| tiles, each clamped to 3..1000, keeping what
// overlaps. Returns 1 when `check` is 1 and the size would change (nothing
// changes then), else 0.
int edresize(int w, int h, int check);
// Selects blend direction button n (0..8) alone.
void edtool(int n);
// Where the blend dialog goes: docked at the top beside the sidebar, or
// free in the middle.
enum sidebarmodes : int {
    sidebar_docked = 0,
    sidebar_free = 1,
};
// Places the blend dialog by a `sidebarmodes` mode; any other value docks it.
void edsidebar(int mode);

// Writes the settings file from the options dialog's check boxes, replacing
// the old file only when the whole file was written.
void edsavecfg();
// The settings file's path: editor.cfg in the settings folder.
std::string edcfgpath();

// 1 when the screen point lies on the minimap's rectangle (which shows only
// while editor_minimap is 1).
bool edonminimap(int x, int y);

// The game's drawing of maps marked for the old rendering (filled at
// start-up; empty: such maps draw nothing).
extern std::function<void()> edoldrender;  // filled by drawworld (app/scene.h)
// Test seams: told the name of each step of the scene (and of the export's
// screens) as it is drawn, and each loading screen of the export.
extern void (*test_edscenestep)(const char* step);
extern void (*test_edexportscreen)(const std::string& title, const std::string& line);
// Tells the step seam that the scene's step `name` is drawn.
inline void edscenestep(const char* name) {
    if (test_edscenestep) test_edscenestep(name);
}

// Exports the whole map as mapexport.png at a scale in (0, 1] and shows the
// result in the message box. False (with an error box) when the picture
// would be larger than edexportmaxside on a side or could not be written.
bool edexportimage(float scale);
// The widest and highest picture the export makes.
constexpr int edexportmaxside = 16384;
// The picture's size for the loaded map at a scale: trunc(tiles * 32 * scale).
int edexportside(int tiles, float scale);

// Sets the entities up again after the map moved under them (decals).
void edresetupentities();

// ---- Operations of the editor's tools ------------------------------------------------

// Creates, re-syncs or removes the lighting objects of the lighting entities
// in entlist order.
void updatelights();
// Resets the tile palette's selection to tile 0 and modifier 0 (a new tileset loads).
void resettilepalette();

// Everything back to program start: no state, no sidebar built, no lines.
void reseteditor();

} // namespace fw
