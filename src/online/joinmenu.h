// The join dialog's widget: it shows the page of the join under way (the
// join's state, net/joinstate.h).
#pragma once

#include "gui/gui.h"

namespace fw {

constexpr int gui_joinmen = 18;

// Stand-in: the join dialog's widget, which shows and hides the join
// window's widgets by the join's page and draws the download's progress
// (src/online). Until it is built it draws nothing; it is a program global
// that the menus' build puts into the join window.
struct Tgui_joinmen : Tgui {};

extern Tgui_joinmen joinmenu;

// The dialog as at program start, with the join's state (resetjoinstate).
void resetjoinmenu();

} // namespace fw
