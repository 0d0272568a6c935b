// The process flags: the few values that say what the whole program is doing
// right now, which every layer reads and only the owners named below set.
//
// They live at the bottom so that the console, the settings and every
// subsystem can ask "are we in a game?", "do we run the server?" without
// including the code that decides it.
#pragma once

#include <cstdint>
#include <string>

namespace fw {

// The program state: which frame function the main loop calls. Only these
// three values are ever set. The loop also runs the game frame in the states
// 1 and 3, which nothing sets, and leaves on any value outside 0 to 4.
constexpr int gs_menu = 0;
constexpr int gs_game = 2;
constexpr int gs_editor = 4;
extern int gamestate;
// True in a game: the game frame runs and a map is in play (state 1 or 2).
bool ingame();
// True in every state whose frame is the game frame (1 to 3). State 3 runs
// that frame without counting as a game: the frame and its network pump run
// there, while whatever asks ingame() (the host's hooks, the game-only
// commands) rests.
bool gameframestate();
// The state's class: 0 menu, 1 game (state 1 or 2), 2 state 3, 3 editor; any
// other value 0.
int stateclass();

// The frame's millisecond clock: the platform clock read once by frame begin.
// A signed 32-bit value that wraps from 2147483647 to -2147483648.
extern int32_t clockms;
// The settings folder ("sys" unless the command line names another).
extern std::string sysfolder;

// 1 while this program runs the server: it decides which side of every rule
// and message handler runs.
extern int hosting;
// 1 while the local player leaves the game; 1 while a map change is under way.
extern int leavegame;
extern int mapchanging;

// The number of in-game menu windows open (0 none): while one is, the mouse
// belongs to the menu rather than to the binds.
extern int menuopen;
// The chat input line: 0 closed, 1 public chat, 2 team chat. Binds rest
// while it is open.
extern int chatmode;

// Puts every flag back to its value at program start.
void resetstate();

} // namespace fw
