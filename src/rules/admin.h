// The server's administration of players that the rules carry out: slaps
// and team moves, as the console's commands and remote control ask them of
// the host (kicks and bans are the network's, net/admin.h).
#pragma once

#include <string>

namespace fw {

// The host slaps a living player in a team (an id or a name) for `damage`
// points from nobody, announced to everybody.
void cmd_slap(const std::string& player, int damage);
// The host moves a player (an id or a name) to team 1, 2 or the spectators
// (0).
void cmd_maket(const std::string& player, int team);

} // namespace fw
