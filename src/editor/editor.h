// The map editor.
#pragma once

#include "gui/widgets.h"

#include <memory>

namespace fw {

struct Te;

// What the editor's map view shares with the entity markers drawn over it.
// The pulse angle, 0 to 355 in steps of 5, moves on every editor frame;
// pulsing highlights take its sine.
extern int edpulse;
// The entity under the mouse, set by the marker drawing of the frame. Held
// weakly: an entity freed or dropped by a round reset is gone from here too.
extern std::weak_ptr<Te> edhoverent;
// The picker: 0 none, 1 a teleport target, 2 a radius, 3 a size (100 + n
// for tools option n), with the tile of the entity it picks for.
extern int edpickmode;
extern int edpickx, edpicky;
// The sidebar's entities tab; while it is selected the markers show zones.
extern Tgui_ibtn sbentities;

// No entity under the mouse, no picker, the tab not selected and the pulse
// at 0, as at program start.
void reseteditor();

// The frame function of program state 4.
void editor();
// Enters the editor with a new empty map.
void newmap();
// Creates the editor's sidebar at start-up (and again after a language change).
void initsidebar();
// Creates, re-syncs or removes the lighting objects of the lighting entities in entlist order.
void updatelights();
// Resets the tile palette's selection to tile 0 and modifier 0 (a new tileset loads).
void resettilepalette();

// The editor's lines between entities and the entities they trigger.
struct Ted_tr {
    // Rebuilds the lines from the entity list.
    static void update();
    // Empties the lines.
    static void freeall();
    // Draws the lines that start or end at tile (x, y).
    static void drawat(int x, int y);
};

} // namespace fw
