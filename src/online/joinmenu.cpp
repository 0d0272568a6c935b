#include "online/joinmenu.h"

#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/settings.h"
#include "net/joinstate.h"
#include "net/transfer.h"
#include "online/http.h"

#include <algorithm>

namespace fw {

Tgui_joinmen joinmenu;

bool joinhttpview() {
    return joinstate.menu == 10 && !httpjobs.empty() && joinstate.dlfnum >= joinstate.dlftotal;
}

void joinhttpstep() {
    Thttp::get(sizelimit(download));
    const int64_t got = httpprogress.received, expected = httpprogress.length;
    const float share =
        expected > 0 ? std::clamp(static_cast<float>(got) / static_cast<float>(expected), 0.0f, 1.0f) : 0.0f;
    joinstate.dlperc = share;
    joinstate.dlfile = httpprogress.dest;
    joinstate.dlprog = itos(got / 1024) + "/" + itos(expected / 1024) + " kb - " +
                       itos(static_cast<int64_t>(share * 100)) + " %";
}

void joindownloading() {
    if (gamestate == gs_menu && joinhttpview()) joinhttpstep();
}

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
