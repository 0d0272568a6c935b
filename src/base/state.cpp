/*
 * Defines the process flags, sorts the program state into classes for callers and registers the
 * reset. Values with a named start are assigned again there, while those that start at zero go
 * through clearvalues.
 */
#include "base/state.h"

#include "base/reset.h"

namespace fw {

namespace {
constexpr int32_t startclock = 0;
const char* const startsysfolder = "sys";
} // namespace

int gamestate = gs_menu;
int32_t clockms = startclock;
std::string sysfolder = startsysfolder;
int hosting;
int leavegame;
int mapchanging;
int menuopen;
int chatmode;

bool ingame() {
    return gamestate == 1 || gamestate == gs_game;
}

bool gameframestate() {
    return gamestate >= 1 && gamestate <= 3;
}

int stateclass() {
    // Must come first: states 1 and 2 pass gameframestate too.
    if (ingame()) return 1;
    if (gameframestate()) return 2; // state 3: the game frame outside a game
    if (gamestate == gs_editor) return 3;
    return 0;
}

void resetstate() {
    gamestate = gs_menu;
    clockms = startclock;
    sysfolder = startsysfolder;
    clearvalues(hosting, leavegame, mapchanging, menuopen, chatmode);
}
const resetat registeredstate(resetstage::process, resetstate);

} // namespace fw
