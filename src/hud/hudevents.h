// The events of the windows over a running game, the players window's
// administration and the remote-control login.
#pragma once

namespace fw {

// Turns this frame's GUI event into the in-game windows' action.
void hudwindowevents();
// Sends the remote-control password to the server for confirmation.
void rconlogin();

} // namespace fw
