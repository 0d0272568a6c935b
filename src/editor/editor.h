// The map editor.
#pragma once

namespace fw {

// The frame function of program state 4.
void editor();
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
};

} // namespace fw
