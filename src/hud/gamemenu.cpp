#include "hud/gamemenu.h"

#include "base/reset.h"
#include "base/standins.h"
#include "hud/hud.h"
#include "hud/hudpages.h"

namespace fw {

// The windows' start places; the menu widget shows the team choice first.
Tgui_win hudmenuwin("", 20, 20, 600, 440);
Tgui_hudmen hudmenu;
std::shared_ptr<Tgui_combo> hudmenucombo;
std::shared_ptr<Tgui_in> hudmenuinput;
int teammenupending;

// Stand-in: the widget's frame, rows and panels and the waiting pages
// (src/hud). This one only draws the page groups.
void Tgui_hudmen::draw() {
    const int x0 = static_cast<int>(hudmenuwin.x);
    const int y0 = static_cast<int>(hudmenuwin.y);
    const int h = hudmenuwin.h;
    if (drawgamepages(*this, x0, y0, h) == 0 && drawbuypages(*this, x0, y0, h) == 0 &&
        drawradiopages(*this, x0, y0, h) == 0)
        drawbuildpages(*this, x0, y0, h);
}
void Tgui_hudmen::close() {
    if (menu != 120) hudmenuwin.close(1);
}
int Tgui_hudmen::button(int, int, const std::string&, int, const std::string&, int, int) {
    return 0;
}
int Tgui_hudmen::fbutton(int, int, const std::string&, int, int) {
    return 0;
}
void Tgui_hudmen::box(int, int, int, int) {}
void Tgui_hudmen::moneyinfo() {}
// Stand-in: the item information panel and the server's own buy lists
// (src/hud/buymenu.cpp).
void Tgui_hudmen::weaponinfo(int) {}
void Tgui_hudmen::custombuy(int) {}
// Stand-in: prepares the vote page (src/hud/buildmenu.cpp).
void Tgui_hudmen::votesetup() {}

// Stand-in: waiting pages 1 and 3, the game menu 2, team 10 and looks 11
// and 12 (src/hud/gamemenu.cpp).
int drawgamepages(Tgui_hudmen&, int, int, int) {
    return 0;
}

// Stand-in: empties the HUD's message queues and text slots, closes its
// menus and resets its views for a game that begins (src/hud). This one
// notes the call.
void resethud() {
    notestandin("resethud");
}

void resetgamemenu() {
    clearvalues(hudmenu.menu, hudmenu.overn, hudmenu.rot, hudmenu.loading_rot, teammenupending);
    hudmenu.menu = 10;
    hudmenuwin.visible = 0;
    hudmenucombo.reset();
    hudmenuinput.reset();
}

} // namespace fw
