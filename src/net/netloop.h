// The receive loops of the game protocol, one for the menu and one for a game.
#pragma once

namespace fw {

// Receive what the sockets hold. `mainpass` is 1 for the frame's main pass and 0 for the
// pumping passes between the 1 ms sleeps of the frame pacing.
void netmenu(int mainpass);
void netgame(int mainpass);

} // namespace fw
