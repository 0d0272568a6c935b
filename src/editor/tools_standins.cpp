// What the map-view tools ask for that another part of the editor builds:
// the entity defaults.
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

} // namespace fw
