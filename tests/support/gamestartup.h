// The program's start-up after its window has opened, for the tests and
// benchmarks that play a game in their own process: the tables and windows,
// the English texts, the media, item table and bot names, and the shipped
// settings files (whose binds are then in force), in the program's order;
// nothing goes to the online network. The working folder must hold the run
// folder's media and a sys folder.
#pragma once

#include "app/app.h"
#include "base/spraycolors.h"
#include "core/cmdline.h"
#include "core/console.h"
#include "core/lang.h"
#include "core/svsettings.h"
#include "world/lighting/slengine.h"
#include "world/lighting/smartlighting.h"
#include "world/tiles.h"

#include <string>

namespace fw::testing {

// False with `error` set when the English texts cannot be read.
inline bool startgame(std::string& error) {
    initserversettings();
    initspraycolors();
    inittileclass();
    SL_Startup();
    lighttiledetail = 1;
    readsounddriver();
    if (loadlanguage("English") != 1) {
        error = "no language";
        return false;
    }
    loadgamedata();
    // The command line leaves a window asked for, which the window open is.
    cfg::win = 1;
    runsettingsfiles();
    Tconcmd::loadcmds();
    cfg::sv_lan[0] = 1;
    return true;
}

} // namespace fw::testing
