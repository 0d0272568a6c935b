#include "online/joinmenu.h"

#include "base/reset.h"
#include "base/standins.h"
#include "base/state.h"
#include "base/text.h"
#include "core/settings.h"
#include "net/transfer.h"
#include "online/http.h"

#include <algorithm>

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

bool Tgui_joinmen::httpview() const {
    return menu == 10 && !httpjobs.empty() && dlfnum >= dlftotal;
}

void Tgui_joinmen::httpstep() {
    Thttp::get(sizelimit(download));
    const int64_t got = httpprogress.received, expected = httpprogress.length;
    dlperc = expected > 0 ? std::clamp(static_cast<float>(got) / static_cast<float>(expected), 0.0f, 1.0f) : 0.0f;
    dlfile = httpprogress.dest;
    dlprog = itos(got / 1024) + "/" + itos(expected / 1024) + " kb - " + itos(static_cast<int64_t>(dlperc * 100)) +
             " %";
}

void joindownloading() {
    if (gamestate == gs_menu && joinmenu.httpview()) joinmenu.httpstep();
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
