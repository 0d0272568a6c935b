// The windows shown over a running game: the in-game menu's window, the
// map's briefing, the server information and the players window with its
// player table and ban list.
//
// The four windows are program globals (they keep their place in the window
// order for the whole run); `initgamemenu` gives them their widgets at
// start-up and again after a language change, replacing the earlier ones.
// Every window is created closed; the game, the server and the HUD open them
// and the HUD's window events (hud/hudevents.h) carry out their buttons.
#pragma once

#include "gui/lists.h"
#include "gui/textbox.h"
#include "gui/widgets.h"
#include "gui/window.h"

#include <memory>
#include <string>

namespace fw {

struct Tpl;

// Widget kind code of the player table.
constexpr int gui_plist = 23;

// The player table: one row per listed player (id, name, address, online
// id) under a header, with its scroll bar beside it. A left click on a row
// selects the player (event 1), a right click selects and asks for the
// context menu (event 11).
struct Tgui_plist : Tgui {
    std::shared_ptr<Tgui_vscr> vscr;
    int sel = 0; // id of the selected player, 0 none

    // Joins the parent's children; its scroll bar runs beside the rows,
    // below the header.
    static std::shared_ptr<Tgui_plist> Create(Tgui* parent, float x, float y, int w, int h);
    void draw() override;
    // Forgets a selected player who is no longer listed (an id may be taken
    // by a newcomer), with a context menu opened on him.
    void dropgone();
};

// The rows that fit under the header of a table `h` pixels high.
int plistrows(int h);
// The address column of a player: its connection's address and port, else
// its stored ones when both are set, else "-".
std::string plistaddress(const Tpl& p);
// Remembers the context menu opened on the table's selected player: it
// closes when he leaves.
void noteplayermenu(const std::shared_ptr<Tgui>& menu);

// The map's briefing window and its text box (the loaded map's .txt file).
extern Tgui_win briefingwin;
extern std::shared_ptr<Tgui_tb> briefingtext;
extern std::shared_ptr<Tgui_btn> briefingok;
// The server information window (gameinfowin, gui/window.h) and its box.
extern std::shared_ptr<Tgui_tb> gameinfotext;
extern std::shared_ptr<Tgui_btn> gameinfook;
// The players window: tabs (0 players, 1 bans), the player table, the ban
// list in the same place, the action buttons and the close button.
extern Tgui_win playerswin;
extern std::shared_ptr<Tgui_tab> playerstabs;
extern std::shared_ptr<Tgui_plist> playerlistbox;
extern std::shared_ptr<Tgui_list> banlistbox;
extern std::shared_ptr<Tgui_btn> kickbtn;
extern std::shared_ptr<Tgui_btn> banipbtn;
extern std::shared_ptr<Tgui_btn> bannamebtn;
extern std::shared_ptr<Tgui_btn> banvorxbtn;
extern std::shared_ptr<Tgui_btn> unbanbtn;
extern std::shared_ptr<Tgui_btn> unbanallbtn;
extern std::shared_ptr<Tgui_btn> playersclose;

// Creates the in-game windows' widgets in the current language (at start-up
// and again after a language change). Returns 0.
int initgamemenu();

// Hands the in-game menu's place to the players window, showing the tab
// chosen last with the ban list filled.
void showplayerswindow();

// Empties the briefing box and, when `path` names a readable file, fills it
// with that file's lines, scrolled to the top.
void loadbriefing(const std::string& path);

// The server information window: hidden with its box emptied, shown on top
// with a title (its text scrolled to the top), or given one more line.
void serverinfoclose();
void serverinfoopen(const std::string& title);
void serverinfoline(const std::string& line);
// Appends a line of remote-control output to the remote-control window's box
// while that window is open, and scrolls to it.
void rconwindowline(const std::string& line);

// The windows' contents back to program start.
void resetgamewindows();

} // namespace fw
