// The in-game menu: one widget whose pages are every menu a player works
// through with the number keys during a game (game menu, team and look,
// buy, radio, bots, build, supply, vote and the server's own menus).
#pragma once

#include "gui/gui.h"
#include "gui/window.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

struct Tgui_combo;
struct Tgui_in;

// Widget kind code of the in-game menu.
constexpr int gui_hudmen = 17;

struct Tgui_hudmen : Tgui {
    int menu = 0;        // the page shown
    int overn = 0;       // key of the row under the mouse this frame, 0 none
    float rot = 0;       // the previews' rotation, +3 degrees every draw
    int loading_rot = 0; // the waiting pages' spinner, +5 degrees every draw

    // Lays out the current page, hit-tests mouse and number keys and carries
    // out a chosen row's action at once.
    void draw() override;
    // Closes the menu window with its effect; the server's page 120 stays.
    void close();
    // One menu row, 25 high and w wide at (x, y) of the window: 1 in the
    // frame in which it is chosen by a click or its number key.
    int button(int x, int y, const std::string& text, int key, const std::string& right, int enabled, int w);
    // A row with centred text and no number, chosen by the mouse only.
    int fbutton(int x, int y, const std::string& text, int w, int enabled);
    // A framed dark panel at (x, y) of the window.
    void box(int x, int y, int w, int h);
    // The information panel of one item type.
    void weaponinfo(int item);
    // The money panel at the window's top right.
    void moneyinfo();
    // Prepares the vote page.
    static void votesetup();
    // Page 20 + c from group c of mp_buymenu.
    void custombuy(int c);
};

// The in-game menu window and its widget (the one instance, a child of the
// window once initgamemenu ran); the combo box
// and text input that only the vote page shows.
extern Tgui_win hudmenuwin;
extern Tgui_hudmen hudmenu;
extern std::shared_ptr<Tgui_combo> hudmenucombo;
extern std::shared_ptr<Tgui_in> hudmenuinput;
// 1 from the HUD reset at a game's start until the player dealt with the
// briefing and the team choice: closing the briefing then opens the team
// choice.
extern int teammenupending;

// One line of the game menu's server panel: the gap above it, its label (a
// language entry), the value, and the value's colour: a GUI level, or with
// level -1 the colour (r, g, b).
struct Tserverline {
    int gap = 0;
    int label = 0;
    std::string value;
    int level = 150;
    int r = 0, g = 0, b = 0;
};
// The server panel's lines as the game menu shows them now; the favourite
// line of a client follows them.
std::vector<Tserverline> serverpanellines();

// Shows `page` in the menu's window and opens it.
void showgamemenu(int page);
// Places the window for a server menu's layout: 0 the normal one, 1 the
// wide one, 2 the normal one moved off screen, whose number keys still
// answer.
void placegamemenu(int layout);
// Closes the window while it shows.
void closegamemenu();
// The page the menu shows when it opens next.
void setgamemenupage(int page);

// The widget and its page back to program start.
void resetgamemenu();

} // namespace fw
