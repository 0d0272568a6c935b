#include "hud/gamemenu.h"

#include "base/reset.h"
#include "base/standins.h"
#include "platform/files.h"

namespace fw {

// Stand-in: creates the in-game menu windows (team, buy, radio, bots, build,
// vote and the script menus) in the current language (src/hud).
void initgamemenu() {}
// Stand-in: sends the remote-control password to the server for confirmation
// through the connection layer (src/hud, sending through src/net).
void rconlogin() {}

// Stand-in: the game menu's page offers leaving the game and quitting
// (src/hud); 1 once it does.
int gamemenuleaves() {
    return 0;
}

// The windows' start places; the menu widget shows the team choice first.
Tgui_win hudmenuwin("", 20, 20, 600, 440);
Tgui_hudmen hudmenu;
Tgui_win briefingwin("", 20, 20, 600, 440);
int teammenupending;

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

// Stand-in: hides the server information window and empties its box
// (src/gui). This one notes the call.
void serverinfoclose() {
    notestandin("serverinfoclose");
}
// Stand-in: scrolls the box to its top and shows the window on top with the
// title (src/gui). This one notes the call.
void serverinfoopen(const std::string& title) {
    notestandin("serverinfoopen", title);
}
// Stand-in: adds a line to the server information box (src/gui). This one
// notes the call.
void serverinfoline(const std::string& line) {
    notestandin("serverinfoline", line);
}
// Stand-in: appends the line to the open remote-control window's box and
// scrolls to its end (src/gui). This one notes the call.
void rconwindowline(const std::string& line) {
    notestandin("rconwindowline", line);
}

void resetgamemenu() {
    clearvalues(briefingtext, hudmenu, teammenupending);
    hudmenuwin.visible = 0;
    briefingwin.visible = 0;
}

} // namespace fw
