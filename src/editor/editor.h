// The map editor.
#pragma once

namespace fw {

// The frame function of program state 4.
void editor();
// Creates the editor's sidebar at start-up (and again after a language change).
void initsidebar();

} // namespace fw
