// The join's state as the join dialog shows it: the page of the join under
// way, the answer codes, the download's progress, the attempt's clock and
// its hole punches, and the timer of the short wait before a reconnect. The
// join handshake keeps it; the dialog's widget (online/joinmenu.h) shows
// the page it names and runs the page's timers.
#pragma once

#include "base/timer.h"

#include <functional>
#include <string>

namespace fw {

// The error code of a join whose server went silent, whose page says "The
// server does not answer."
enum joinerrors { joinerror_noanswer = 200 };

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
    // Whether the request for the server's files went out, and how many of
    // the files asked for are over, counted in the order asked (the server
    // sends them in that order): saved, refused, failed or passed over by
    // the server, since every file's end is the server's to judge.
    bool dlasked = false;
    int dlfover = 0;
    Ttimer jointimer;   // restarted with each attempt: the connecting page's clock
    int holepunch = 0;  // requests to the master to open the way, this attempt (0..3)
    Ttimer retrytimer;  // the waiting pages connect once the clock passes it
    std::string title;  // the dialog's caption

    // Back to the connecting page with no error, no join id and no
    // download, the attempt's clock started anew.
    void reset();
    // The pages a join answer leads to.
    void pwprompt();
    // The error page of the code; a server that does not answer is named
    // on the console (and so in the log) too, since nothing else says why
    // the join ended.
    void errorprompt(int code);
    void uservalidation();
    // The page that tries the join again every 10 seconds.
    void autoretry();
    void mapdownload();
    // Every file asked of the server is over (or none was asked): the
    // join's own HTTP downloads may run.
    bool transferover() const;

    // Whether the join waits on the server, not on the user: for the map
    // decision, the settings and the join data (page 3), the online
    // network's check of the id (page 4) or the files (page 10). A join
    // that completed keeps page 3 with its data's final mark (200).
    bool waitsonserver() const;
};

extern Tjoinstate joinstate;

// Sets the dialog up for the page one of the methods above turned to:
// its window's waiting animation and the widgets the page shows. The
// wiring fills it with the dialog's (online/joinmenu.h); empty, the join
// runs without a dialog.
extern std::function<void()> joinpageshown;  // filled by showjoinpage (online/joinmenu.h)

// The join's state as at program start (the join mode it chooses and the
// last joined map are net/netstate.h's).
void resetjoinstate();

} // namespace fw
