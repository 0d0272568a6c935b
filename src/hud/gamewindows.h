// The windows shown over a running game: the in-game menu's window, the
// map's briefing, the server information and the players window with its
// player table and ban list.
#pragma once

#include "gui/window.h"

#include <deque>
#include <string>

namespace fw {

// The map's briefing window.
extern Tgui_win briefingwin;

// Creates the in-game windows at start-up (and again after a language change).
void initgamemenu();

// The text box of the briefing window: the loaded map's .txt file.
struct Tbriefingtext {
    std::deque<std::string> lines;
    int scr = 0; // scroll position, 0 the top
    // Empties the box.
    void clear();
    // Appends every line of a text file (emptying the box first when asked);
    // a missing file leaves the box as it is.
    void loadfile(const std::string& path, int clearfirst);
};
extern Tbriefingtext briefingtext;

// The server information window: hidden with its box emptied, shown on top
// with a title, or given one more line.
void serverinfoclose();
void serverinfoopen(const std::string& title);
void serverinfoline(const std::string& line);
// Appends a line of remote-control output to the remote-control window's box
// while that window is open.
void rconwindowline(const std::string& line);

// The windows' contents back to program start.
void resetgamewindows();

} // namespace fw
