#include "editor/editor.h"

#include "base/reset.h"
#include "base/standins.h"

namespace fw {

int edpulse;
std::weak_ptr<Te> edhoverent;
int edpickmode;
int edpickx, edpicky;
Tgui_ibtn sbentities;

void reseteditor() {
    clearvalues(edpulse, edhoverent, edpickmode, edpickx, edpicky);
    sbentities.sel = 0;
}

// Stand-in: the editor's frame: the map under the editor camera, the tools
// (fill, rectangle, selection, shift, resize), the sidebar and the editor's
// keys (src/editor). This one draws nothing.
void editor() {}
// Stand-in: clears the map to a new empty one of the default size and
// tileset and enters the editor (src/editor). This one notes the call.
void newmap() {
    notestandin("newmap");
}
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
// Stand-in: draws the lines that start at tile (x, y) in the link colour
// and those that end there pulsing (src/editor).
void Ted_tr::drawat(int x, int y) {
    notestandin("Ted_tr.drawat", x, y);
}

} // namespace fw
