#include "online/joinmenu.h"

#include "base/reset.h"
#include "net/joinstate.h"

namespace fw {

Tgui_joinmen joinmenu;

void resetjoinmenu() {
    resetjoinstate();
    joinmenu.title.clear();
    // A program global: it leaves the window it was in.
    joinmenu.typ = gui_joinmen;
    joinmenu.parent = nullptr;
    joinmenu.visible = joinmenu.active = 0;
    clearvalues(joinmenu.x, joinmenu.y, joinmenu.w, joinmenu.h, joinmenu.overblend);
}
const resetat registeredjoinmenu(resetstage::console, resetjoinmenu);

} // namespace fw
