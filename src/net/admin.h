// The server's administration of players: kicks, bans, slaps and team moves,
// as the console's commands, remote control and the players window carry
// them out on the host.
#pragma once

#include <string>

namespace fw {

// Adds a ban (mode 0 address, 1 name, 2 online-network user id; `data` may
// also name a player as the ban list reads it), saves the ban list and, on
// the host, removes every player the bans now match with the ban's reason
// (never this program's own player).
void cmd_banip(int mode, const std::string& data, int duration, const std::string& reason);
// The host removes the player named by `player` (an exact name, else a
// connection's address, else an id): with reason 16 and the text when
// `reason` is not empty, else reason 2. Nobody found, or this program's own
// player, is left alone.
void cmd_kick(const std::string& player, const std::string& reason);
// The host slaps a living player in a team (an id or a name) for `damage`
// points from nobody, announced to everybody.
void cmd_slap(const std::string& player, int damage);
// The host moves a player (an id or a name) to team 1, 2 or the spectators
// (0).
void cmd_maket(const std::string& player, int team);

} // namespace fw
