// The in-game menu.
#pragma once

#include <string>
#include <vector>

namespace fw {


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

struct Thud_msg {
    // Empties the HUD's message queues.
    static void freeall();
};

} // namespace fw
