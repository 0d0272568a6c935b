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

// The download page shows the HTTP downloads once the game's own file
// transfer is over and HTTP jobs are queued.
bool joinhttpview();
// One step of the HTTP downloader, then the progress the page shows.
void joinhttpstep();

// Stand-in: the join dialog runs the HTTP downloader as it draws its
// download page (src/online, the join dialog); until its window is built,
// the menu's frame does it.
void joindownloading();

// The dialog as at program start, with the join's state (resetjoinstate).
void resetjoinmenu();

} // namespace fw
