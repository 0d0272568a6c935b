// The join dialog's state: the page it shows while this program joins a
// server, and the timer of its short wait before a reconnect.
#pragma once

#include "base/timer.h"

namespace fw {

struct Tgui_joinmen {
    int menu = 0;      // the page: 0 connecting, 5 waiting to connect
    int error = 0;     // the last join answer's code
    int joinid = 0;    // the id the server gave this player, 0 none yet
    Ttimer retrytimer; // the waiting page connects once the clock passes it

    // Back to the connecting page with no error and no join id.
    void reset();
};

extern Tgui_joinmen joinmenu;

// The dialog as at program start.
void resetjoinmenu();

} // namespace fw
