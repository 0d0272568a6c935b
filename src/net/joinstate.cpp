#include "net/joinstate.h"

#include "base/reset.h"
#include "base/standins.h"

namespace fw {

Tjoinstate joinstate;

// Stand-in: also stops the dialog's prompts (online/joinmenu.cpp).
void Tjoinstate::reset() {
    menu = 0;
    error = 0;
    joinid = 0;
    joinstep = 0;
    clearvalues(mapname, banreason, dlfnum, dlftotal, dlfile, dlprog, dlperc);
}
// Stand-in: the dialog also shows the password prompt (online/joinmenu.cpp).
void Tjoinstate::pwprompt() {
    menu = 1;
    notestandin("joinmenu.pwprompt");
}
// Stand-in: the dialog also shows the error page with the text of the code
// (online/joinmenu.cpp).
void Tjoinstate::errorprompt(int code) {
    menu = 2;
    error = code;
    notestandin("joinmenu.errorprompt", code);
}
// Stand-in: the dialog also shows the page that waits for the online
// network's check of the user (online/joinmenu.cpp).
void Tjoinstate::uservalidation() {
    menu = 4;
    notestandin("joinmenu.uservalidation");
}
// Stand-in: the dialog also shows the page that retries the join on its own
// (online/joinmenu.cpp).
void Tjoinstate::autoretry() {
    menu = 6;
    notestandin("joinmenu.autoretry");
}
// Stand-in: the dialog also shows the download page (online/joinmenu.cpp).
void Tjoinstate::mapdownload() {
    menu = 10;
    notestandin("joinmenu.mapdownload");
}

void resetjoinstate() {
    joinstate.reset();
    joinstate.retrytimer.time = 0;
    joinstate.title.clear();
}
const resetat registeredjoinstate(resetstage::console, resetjoinstate);

} // namespace fw
