#include "hud/gamewindows.h"

#include "base/reset.h"
#include "base/standins.h"
#include "platform/files.h"

namespace fw {

Tgui_win briefingwin("", 20, 20, 600, 440);
Tbriefingtext briefingtext;

// Stand-in: creates the in-game menu windows (team, buy, radio, bots, build,
// vote and the script menus) in the current language (src/hud).
void initgamemenu() {}

void Tbriefingtext::clear() {
    lines.clear();
    scr = 0;
}

void Tbriefingtext::loadfile(const std::string& path, int clearfirst) {
    files::LineReader r;
    if (!r.open(path)) return;
    if (clearfirst == 1) lines.clear();
    while (!r.eof()) lines.push_back(r.readline());
}

// Stand-in: hides the server information window and empties its box
// (src/hud). This one notes the call.
void serverinfoclose() {
    notestandin("serverinfoclose");
}
// Stand-in: scrolls the box to its top and shows the window on top with the
// title (src/hud). This one notes the call.
void serverinfoopen(const std::string& title) {
    notestandin("serverinfoopen", title);
}
// Stand-in: adds a line to the server information box (src/hud). This one
// notes the call.
void serverinfoline(const std::string& line) {
    notestandin("serverinfoline", line);
}
// Stand-in: appends the line to the open remote-control window's box and
// scrolls to its end (src/hud). This one notes the call.
void rconwindowline(const std::string& line) {
    notestandin("rconwindowline", line);
}

void resetgamewindows() {
    clearvalues(briefingtext);
    briefingwin.visible = 0;
}

} // namespace fw
