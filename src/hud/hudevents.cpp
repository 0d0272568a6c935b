#include "hud/hudevents.h"

namespace fw {

// Stand-in: the briefing, information, players and option windows' clicks,
// context menus, links and close buttons during a game (src/hud).
void hudwindowevents() {}

// Stand-in: sends the remote-control password to the server for confirmation
// through the connection layer (src/hud, sending through src/net).
void rconlogin() {}

} // namespace fw
