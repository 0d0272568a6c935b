// The pages of the in-game menu widget, a group to a file. Each draws the
// page `m.menu` and carries out its chosen row when the page is one of its
// group, and then returns 1; else it returns 0 and draws nothing. (x0, y0)
// is the window's position and h its height.
#pragma once

#include "hud/gamemenu.h"

#include <string>

namespace fw {

// Waiting pages 1 and 3, the game menu 2, team 10 and looks 11 and 12.
int drawgamepages(Tgui_hudmen& m, int x0, int y0, int h);
// The buy menu 20 and its pages 21 to 26.
int drawbuypages(Tgui_hudmen& m, int x0, int y0, int h);
// The radio menus 40 to 42 and the bot menus 50 to 52.
int drawradiopages(Tgui_hudmen& m, int x0, int y0, int h);
// The build menu 60, supply menus 61 and 62, vote menu 100 and the server's
// menu 120.
int drawbuildpages(Tgui_hudmen& m, int x0, int y0, int h);

// A server menu entry as its row shows it: a leading "(" dims the row
// (`enabled` 0) and goes, with a closing ")" unless that one is written
// "\)"; every "\(" stands for "(".
std::string menuentrytext(const std::string& entry, int& enabled);

} // namespace fw
