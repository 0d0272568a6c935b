// Joining a server, the join notices and leaving the game.
#pragma once

#include <string>

namespace fw {

// Joins serverip:serverport now (delay 0) or lets the join dialog do it
// after `delay` ms: its waiting page (5) connects once its retry timer has
// passed (a reconnect after a map change, a retry after "server busy").
void connect(int delay);
// The join completed: the game begins as a client.
void serverjoined();
// On the host announces a joined player to the others (message 248); on a
// client makes the announced player's record. 1, or 0 when a client cannot
// make it (an id outside 1..32 or taken, no name left): then nothing changed.
int playernotice(int id, const std::string& name, const std::string& logo);
// Every frame while the local player leaves: the fade, and once it is due
// the return to the menu.
void disconnect();
// Back from a game to the main menu: no local player, every window closed,
// the menu's fade-in from the start, the map freed and the input flushed.
// 1 when a game was left, 0 when the program was in the menu already.
int backtomenu();

} // namespace fw
