// The map view's mouse tools and the two context menus (tooloverlay and
// edmenuentry are declared in editor/edtools.h): what they share with each
// other, and the operations of the dialogs they open.
#pragma once

#include <string>
#include <vector>

namespace fw {

struct Te;

// The tile under the mouse: the map pixel under it divided by 32, toward
// minus infinity, so a pointer left of or above the map gives negative tiles.
int edmousetilex();
int edmousetiley();

// The measurement of tools option 0 (distance), 1 (path length) or 2 (path
// search) from the drag's start tile (edpickx, edpicky) to (tx, ty), as the
// tool shows it; the searches draw what they searched.
std::string edmeasure(int option, int tx, int ty);

// The right click on a tile inside the map: a brush that already looks like
// the tile (frame, modifier, display record) opens the tile context menu on
// it; otherwise the brush takes the tile. Returns 0.
int picktile(int x, int y);

// The entries of the two context menus, by language text, as opened now.
std::vector<std::string> edentitymenu(bool entityhere);
std::vector<std::string> edtilemenu();

// What follows a change of the entity or tile at (x, y): the tile data
// around it (the part of it on the map) and the minimap when it is shown.
void edrefreshat(int x, int y);
// A new entity of the type the entity list shows at (x, y), with its
// defaults, as a left click on a free tile makes it.
Te& edplaceentity(int x, int y);
// A copy of the clipboard's entity at (x, y); nothing without one.
void edpaste(int x, int y);
// Removes the entity at (x, y) with what follows it: its tile effects and
// the refresh. False when there is none.
bool edremoveentity(int x, int y);

// The blend direction from tile (sx, sy) to its neighbour (tx, ty): 0 up,
// 1 up-right, 2 right ... 7 up-left; -1 for the tile itself.
int edblenddirection(int sx, int sy, int tx, int ty);
// Blends tile (x, y) toward `direction` with blend type `type` (display
// record frame direction + 8 x type), or takes its blend away for -1; the
// rotation goes back to up. Only on the map.
void edsetblend(int x, int y, int direction, int type);

// ---- What the tools open elsewhere ---------------------------------------------------
// (The entity and blend dialogs open through editor/dialogs.h.)

// Gives a freshly placed entity its type's default parameters; some types
// start a picker on the map.
void edentitydefaults(Te* e);
// The blend type chosen in the blend dialog, 0 or more.
int blendtypechosen();

} // namespace fw
