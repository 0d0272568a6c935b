// The command line and the screen mode.
//
// The switches are read once at start-up into the globals below; the server
// and join options wait in the cmd* texts until the settings files have run,
// so that the start-up actions (app/app.h) can override what the files configured.
#pragma once

#include <string>
#include <vector>

namespace fw {

namespace cfg {
extern int win; // 1 windowed, 0 full screen (also the console setting "win")
} // namespace cfg
extern int cmdwinmode; // window mode forced by the command line: -1 none, 0 windowed, 1 full screen
extern int screenwidth;
extern int screenheight;
extern int screendepth; // colour depth for full screen
extern int letterbox;   // 1 once -w or -h gave a size: the 640x480 area is centred with borders
extern int usedirectx;  // 1 the platform's default renderer, 0 OpenGL
extern int useopenal;   // 0 after -noopenal
extern int showintro;   // 0 after -nointro: no splash
extern int offline;     // 1 after -off/-offline: the online network is not contacted
extern int nocache;     // 1 after -nocache: the server browser ignores its cached list
extern int realport;    // 0 after -realport
extern int rconlua;     // 1 after -rconlua: "lua" accepts remote-control text
extern int updatemode;  // 1 after -update: start-up runs the update instead of the game
extern int originx;     // top-left corner of the 640x480 area in the window
extern int originy;
// Server and join options kept for `startactions`.
extern std::string cmdmap, cmdname, cmdpassword, cmdmaxplayers, cmdport, cmdrcon, cmdjoin, cmdlua;
// Every value above back to its start, as before the command line was read.
void resetcmdline();

// The version file, always at this path below the working folder.
extern const char* const versionfile;

// Warns when the program runs from the program-files or the temporary folder
// (as named by the environment); ends the process unless the user plays on.
void checkinstall();
// Reads the switches and the join link. `args` are the arguments after the
// program's own path.
void parsecmdline(const std::vector<std::string>& args);
// Chooses the render driver: the default one, or OpenGL after -gl; when full
// screen is asked for and its mode does not exist under that driver, the
// other driver once (`usedirectx` follows).
void choosedriver();
// Chooses the render driver (falling back once to the other one when the
// full-screen mode does not exist under it) and opens the window or the full
// screen; a full screen that cannot be set falls back to a window, with a
// console line; ends the process with a message when not even that opens.
void opengraphics();
// Changes the display to the mode `win` now asks for. A mode that cannot be
// set leaves the display in the mode `oldwin` (`win` back to it) and says why
// on the console; the line said (without its colour), or "" when the mode
// was set.
std::string changegraphics(int oldwin);
// Keeps the version file current.
void writeversion();
// Chooses the sound driver named in the settings folder's config.cfg.
void readsounddriver();

} // namespace fw
