// Script menus: button menus that server scripts open on players' screens.
//
// A menu is one text: entries separated by ",", the first the title (ending
// "@b" for a wide menu, "@i" for one drawn off screen), the next nine the
// buttons 1 to 9, each a caption optionally followed by "|" and a value
// shown beside it; "\|", "\(" and "\)" stand for the characters themselves.
// Message 235 carries it from the host (byte target id, 0 all; string text;
// byte 255) and a pressed button back (byte own id; string title; byte
// button). The host runs the hook "menu" only for a button of the menu it
// last sent to that player, so a client cannot answer menus it never got.
#pragma once

#include <array>
#include <string>

namespace fw {

// What the in-game menu's script page shows: the title (also the name a
// press is reported under), the layout (0 normal, 1 wide, 2 invisible) and
// buttons 1 to 9 (index 0 unused), an empty caption leaving its row free.
extern std::string servermenutitle;
extern int servermenulayout;
extern std::array<std::string, 10> servermenuitems;
extern std::array<std::string, 10> servermenuright;

// A menu text read as the in-game menu shows it. `opens` is 0 for a text
// without a comma, which shows nothing; its buttons are then empty and its
// title is not read.
struct scriptmenu {
    int opens = 0;
    std::string title;
    int layout = 0;
    std::array<std::string, 10> items;
    std::array<std::string, 10> right;
};
scriptmenu readscriptmenu(const std::string& text);

// A script menu: with `button` 255 and `flag` 1 opens the menu that `text`
// describes for player `id` (0 everybody) on the host, and with `flag` 0
// shows one received from the host; with 0 to 9 and `flag` 1 reports a
// pressed button of the menu titled `text` (a client sends it, the host runs
// the hook). Returns 0.
int servermenu(int id, const std::string& text, int button, int flag);

// No menu shown, as at program start.
void resetservermenu();

} // namespace fw
