#include "hud/gamemenu.h"

#include "base/reset.h"
#include "platform/files.h"

namespace fw {

// Stand-in: creates the in-game menu windows (team, buy, radio, bots, build,
// vote and the script menus) in the current language (src/hud).
void initgamemenu() {}
// Stand-in: sends the remote-control password to the server for confirmation
// through the connection layer (src/hud, sending through src/net).
void rconlogin() {}

Tbriefingtext briefingtext;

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

// Stand-in: empties the HUD's five message queues: centre, action, kill feed,
// chat and money (src/hud).
void Thud_msg::freeall() {}

void resetgamemenu() {
    clearvalues(briefingtext);
}

} // namespace fw
