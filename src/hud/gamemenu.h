// The in-game menu.
#pragma once

#include "gui/window.h"

#include <string>
#include <vector>

namespace fw {

// The widget of the in-game menu window: every in-game menu is one of its
// pages.
struct Tgui_hudmen {
    int menu = 10; // the page shown: 2 the game menu, 10 the team choice
};

// The in-game menu window and its widget; the map's briefing window.
extern Tgui_win hudmenuwin;
extern Tgui_hudmen hudmenu;
extern Tgui_win briefingwin;
// 1 from the HUD reset at a game's start until the player dealt with the
// briefing and the team choice: closing the briefing then opens the team
// choice.
extern int teammenupending;

// 1 once the in-game menu offers leaving the game and quitting; until then
// the game frame ends the program on the window's close request, so that a
// player can always leave.
int gamemenuleaves();

// Sends the remote-control password to the server for confirmation.
void rconlogin();
// Creates the in-game menu windows at start-up (and again after a language change).
void initgamemenu();

// The text box of the map-text window: the loaded map's .txt file.
struct Tbriefingtext {
    std::vector<std::string> lines;
    int scr = 0; // scroll position, 0 the top
    // Empties the box.
    void clear();
    // Appends every line of a text file (emptying the box first when asked);
    // a missing file leaves the box as it is.
    void loadfile(const std::string& path, int clearfirst);
};
extern Tbriefingtext briefingtext;
// Empties the map information box.
void resetgamemenu();

// The server information window: hidden with its box emptied, shown on top
// with a title, or given one more line.
void serverinfoclose();
void serverinfoopen(const std::string& title);
void serverinfoline(const std::string& line);
// Appends a line of remote-control output to the remote-control window's box
// while that window is open.
void rconwindowline(const std::string& line);

} // namespace fw
