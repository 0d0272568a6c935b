// What the map-view tools open or ask for that other parts of the editor
// build: the entity defaults, the entity dialog and the blend dialog.
#include "base/standins.h"
#include "base/text.h"
#include "editor/editor.h"
#include "editor/tools.h"
#include "world/entities.h"

namespace fw {

// Stand-in: the placement defaults of the entity's type, which may start a
// picker, then its setup and the draw-pass counts (src/editor). This one
// notes the call and does the setup and the counts.
void edentitydefaults(Te* e) {
    if (!e) return;
    notestandin("edentitydefaults " + itos(e->typ));
    e->setup(0);
    Te::updatelevels();
}

// Stand-in: fills the entity dialog from the entity (edentityprops with flag
// 0, which records its tile) and opens the dialog or brings it to the front
// (src/editor). This one records the tile and notes the call.
void edentitydialog(Te& e) {
    ededitx = e.x;
    ededity = e.y;
    notestandin("edentitydialog " + itos(e.x) + " " + itos(e.y));
}

// Stand-in: opens the blend dialog on the tile context menu's tile with its
// current blend chosen, or brings it to the front (src/editor). This one
// notes the call.
void blendopen() {
    notestandin("blendopen " + itos(edtilemenux) + " " + itos(edtilemenuy));
}

// Stand-in: the blend type chosen in the blend dialog's combo box
// (src/editor). This one gives the first type.
int blendtypechosen() {
    return 0;
}

} // namespace fw
