// The main menu and the GUI's per-frame work.
#pragma once

namespace fw {

// Builds the menus at start-up (and again after a language change).
void buildmenus();
// The frame function of the main menu (program state 0).
void mainmenu();
// The GUI's end-of-frame work: caret blink, wheel scrolling, window dragging.
void updategui();

} // namespace fw
