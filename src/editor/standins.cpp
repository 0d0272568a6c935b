// The editor's operations that are not built yet. Each does the least its
// callers need.
#include "base/reset.h"
#include "base/standins.h"
#include "editor/editor.h"
#include "editor/edtools.h"

namespace fw {

// Stand-in: the blend dialog's widgets and the options dialog's check boxes,
// which the dialogs build with the sidebar (src/editor). Until then none
// exist, and the operations that read them leave them alone.
std::shared_ptr<Tgui_win> blendwin;
std::array<std::shared_ptr<Tgui_ibtn>, 9> blenddirs;
std::shared_ptr<Tgui_combo> blendtype;
std::shared_ptr<Tgui_btn> blendok, blendcancel;
std::shared_ptr<Tgui_chk> edoptminimap, edoptgrid, edoptshadows, edoptentities, edoptentgfx;

// Stand-in: docks the blend dialog on the tools tab, shows the decal preview
// of the entity dialog and the colour picker's values (src/editor). This one
// does nothing.
void eddialogs() {}

// Stand-in: sets every entity up again in the editor, so that decals follow
// a moved map (src/editor). This one notes the call.
void edresetupentities() {
    notestandin("edresetupentities");
}

void resetedstandins() {
    clearvalues(blendwin, blenddirs, blendtype, blendok, blendcancel, edoptminimap, edoptgrid, edoptshadows,
                edoptentities, edoptentgfx);
}
const resetat registeredstandins(resetstage::console, resetedstandins);

} // namespace fw
