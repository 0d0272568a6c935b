#include "online/joinmenu.h"

#include "base/reset.h"
#include "base/standins.h"

namespace fw {

Tgui_joinmen joinmenu;

// Stand-in: also stops the dialog's prompts (src/online/joinmenu.cpp).
void Tgui_joinmen::reset() {
    menu = 0;
    error = 0;
    joinid = 0;
    joinstep = 0;
    clearvalues(mapname, banreason, dlfnum, dlftotal, dlfile, dlprog, dlperc);
}
// Stand-in: shows the password prompt (src/online/joinmenu.cpp).
void Tgui_joinmen::pwprompt() {
    menu = 1;
    notestandin("joinmenu.pwprompt");
}
// Stand-in: shows the error page with the text of the code
// (src/online/joinmenu.cpp).
void Tgui_joinmen::errorprompt(int code) {
    menu = 2;
    error = code;
    notestandin("joinmenu.errorprompt", code);
}
// Stand-in: shows the page that waits for the online network's check of the
// user (src/online/joinmenu.cpp).
void Tgui_joinmen::uservalidation() {
    menu = 4;
    notestandin("joinmenu.uservalidation");
}
// Stand-in: shows the page that retries the join on its own
// (src/online/joinmenu.cpp).
void Tgui_joinmen::autoretry() {
    menu = 6;
    notestandin("joinmenu.autoretry");
}
// Stand-in: shows the download page (src/online/joinmenu.cpp).
void Tgui_joinmen::mapdownload() {
    menu = 10;
    notestandin("joinmenu.mapdownload");
}

void resetjoinmenu() {
    joinmenu.reset();
    joinmenu.retrytimer.time = 0;
    joinmenu.title.clear();
    // A program global: it leaves the window it was in.
    joinmenu.typ = gui_joinmen;
    joinmenu.parent = nullptr;
    joinmenu.visible = joinmenu.active = 0;
    clearvalues(joinmenu.x, joinmenu.y, joinmenu.w, joinmenu.h, joinmenu.overblend);
}
const resetat registeredjoinmenu(resetstage::console, resetjoinmenu);

} // namespace fw
