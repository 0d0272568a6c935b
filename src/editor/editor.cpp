#include "editor/editor.h"

namespace fw {

// Stand-in: the editor's frame: the map under the editor camera, the tools
// (fill, rectangle, selection, shift, resize), the sidebar and the editor's
// keys (src/editor). This one draws nothing.
void editor() {}
// Stand-in: creates the sidebar's windows, buttons and tile palette in the
// current language (src/editor).
void initsidebar() {}
// Stand-in: creates, re-syncs or removes the lighting objects of the lighting
// entities in entlist order (src/editor).
void updatelights() {}
// Stand-in: selects tile 0 and modifier 0 in the tile palette (src/editor).
void resettilepalette() {}
// Stand-in: rebuilds the lines between entities and the entities they
// trigger from the entity list (src/editor).
void Ted_tr::update() {}
// Stand-in: empties those lines (src/editor).
void Ted_tr::freeall() {}

} // namespace fw
