// The players window's two tabs: the player table with its four action
// buttons, and the list of bans with the buttons that lift them.
#pragma once

#include <string>

namespace fw {

// Shows tab `tab` of the players window (0 players, 1 bans; -1 the tab shown
// now) and fills the ban list from the bans. A client with remote control
// has only the players tab. The ban list calls it after every change.
// Returns 0.
int refreshbanlist(int tab = -1);
// refreshbanlist on the tab shown, while the players window is open.
void refreshshownbanlist();

// The ban list's line for one ban: "" for a kind that has none.
std::string banline(int typ, const std::string& data, int temp);

} // namespace fw
