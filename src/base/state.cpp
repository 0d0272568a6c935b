#include "base/state.h"

namespace fw {

namespace {
constexpr int32_t startclock = 0;
const char* const startsysfolder = "sys";
} // namespace

int gamestate = gs_menu;
int32_t clockms = startclock;
std::string sysfolder = startsysfolder;
int hosting = 0;
int leavegame = 0;
int mapchanging = 0;
int menuopen = 0;
int chatmode = 0;

bool ingame() {
    return gamestate == 1 || gamestate == gs_game;
}

bool gameframestate() {
    return gamestate >= 1 && gamestate <= 3;
}

int stateclass() {
    if (ingame()) return 1;
    if (gameframestate()) return 2; // state 3: the game frame outside a game
    if (gamestate == gs_editor) return 3;
    return 0;
}

void resetstate() {
    gamestate = gs_menu;
    clockms = startclock;
    sysfolder = startsysfolder;
    hosting = 0;
    leavegame = 0;
    mapchanging = 0;
    menuopen = 0;
    chatmode = 0;
}

} // namespace fw
