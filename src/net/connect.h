// Joining a server, the join notices and leaving the game.
#pragma once

#include <string>

namespace fw {

// Joins serverip:serverport now (delay 0) or lets the join dialog do it
// after `delay` ms.
void connect(int delay);
// The join completed: the game begins as a client.
void serverjoined();
// On the host announces a joined player to the others; on a client makes
// the announced player's record.
void playernotice(int id, const std::string& name, const std::string& logo);
// Every frame while the local player leaves: the fade, and once it is due
// the return to the menu.
void disconnect();

} // namespace fw
