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
    // Queues a centre-screen text in colour (r, g, b) for `time` ms (-1 the
    // default time); `reuse` 1 lets it take the place of the text shown.
    static void add_center(const std::string& text, int r, int g, int b, int time, int reuse);
    // Adds a chat line of player `id` (0 the server) in colour (r, g, b) for `time` ms.
    static void add_chat(int id, const std::string& text, int r, int g, int b, int time);
};

} // namespace fw
