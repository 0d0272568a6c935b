// The join dialog's widget: it shows the page of the join under way (the
// join's state, net/joinstate.h) in the join window and runs the page's
// timers: the connecting page's countdown, time-out and hole punches, the
// waiting pages' reconnect, and the HTTP downloads of the download page.
#pragma once

#include "gui/gui.h"

#include <string>
#include <vector>

namespace fw {

constexpr int gui_joinmen = 18;

// A program global that the menus' build puts into the join window; it has
// no place or size of its own and draws at the window's.
struct Tgui_joinmen : Tgui {
    void draw() override;
};

extern Tgui_joinmen joinmenu;

// The join window set up for the page the join's state names: its caption,
// its waiting animation and the widgets the page shows (the cancel button
// on every page, the OK button and the password input on the password
// page, the OK button and, for a differing map, the choice of what to do on
// the error page). The join's page methods call it through
// `joinpageshown`.
void showjoinpage();

// The page's timers, once a frame as the dialog draws: the connecting page
// counts its time, asks the master to punch holes at 1.5, 3 and 4.5 s (one
// request a frame) and gives up with the error 200 at 15 s; the waiting
// pages connect once their timer is reached, the retry page then waits
// again; the download page takes a step of the HTTP downloads.
void joinpagetick();

// A line of text the page shows, `y` pixels below the window's top; the
// first line of an error is red.
struct Tjoinline {
    int y = 0;
    std::string text;
    bool red = false;
    bool operator==(const Tjoinline&) const = default;
};
// The lines of the page as it stands now.
std::vector<Tjoinline> joinpagelines();

// The download page shows the HTTP downloads once every file asked of the
// server is over (saved, refused or failed) and HTTP jobs are queued.
bool joinhttpview();
// One step of the HTTP downloader, then the progress the page shows.
void joinhttpstep();

// The dialog as at program start, with the join's state (resetjoinstate).
void resetjoinmenu();

} // namespace fw
