// The join's state as the join dialog shows it: the page of the join under
// way, the answer codes, the download's progress and the timer of the short
// wait before a reconnect. The join handshake keeps it; the dialog's widget
// (online/joinmenu.h) shows the page it names.
#pragma once

#include "base/timer.h"

#include <string>

namespace fw {

struct Tjoinstate {
    // The page: 0 connecting, 1 password prompt, 2 error, 3 map check,
    // 4 user validation, 5 waiting to connect, 6 automatic retry,
    // 10 downloading.
    int menu = 0;
    int error = 0;       // the last join answer's code
    int joinid = 0;      // the id the server gave this player, 0 none yet
    std::string mapname; // the server's map
    // The kind of join data expected next: 0 before the server settings
    // and after an error, 1..8, then 200.
    int joinstep = 0;
    std::string banreason;
    // The download: files started and requested, the file, its progress
    // text and its share 0..1.
    int dlfnum = 0, dlftotal = 0;
    std::string dlfile, dlprog;
    float dlperc = 0;
    Ttimer retrytimer;  // the waiting page connects once the clock passes it
    std::string title;  // the dialog's caption

    // Back to the connecting page with no error, no join id and no download.
    void reset();
    // The pages a join answer leads to.
    void pwprompt();
    void errorprompt(int code);
    void uservalidation();
    void autoretry();
    void mapdownload();
};

extern Tjoinstate joinstate;

// The join's state as at program start (the join mode it chooses and the
// last joined map are net/netstate.h's).
void resetjoinstate();

} // namespace fw
