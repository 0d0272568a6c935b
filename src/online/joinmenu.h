// The join dialog's state: the page it shows while this program joins a
// server, the answer codes, the download progress and the timer of its
// short wait before a reconnect.
#pragma once

#include "base/timer.h"
#include "gui/gui.h"

#include <string>

namespace fw {

constexpr int gui_joinmen = 18;

// Stand-in: the join dialog's widget, which shows and hides the join
// window's widgets by page and draws the download's progress (src/online).
// Until it is built it draws nothing; it is a program global that the menus'
// build puts into the join window. Its `title` is the join window's caption.
struct Tgui_joinmen : Tgui {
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
    Ttimer retrytimer; // the waiting page connects once the clock passes it

    // Back to the connecting page with no error, no join id and no download.
    void reset();
    // The pages a join answer leads to.
    void pwprompt();
    void errorprompt(int code);
    void uservalidation();
    void autoretry();
    void mapdownload();
    // True on the download page once the game's own file transfer is over
    // and HTTP jobs are queued: the page then shows the HTTP downloads.
    bool httpview() const;
    // One step of the HTTP downloader, then the progress the page shows.
    void httpstep();
};

extern Tgui_joinmen joinmenu;

// Stand-in: the join dialog runs the HTTP downloader as it draws its
// download page (src/online, the join dialog); until its window is built,
// the menu's frame does it.
void joindownloading();

// The dialog as at program start (the join mode it chooses and the last
// joined map are the join's, net/netstate.h).
void resetjoinmenu();

} // namespace fw
