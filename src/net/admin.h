// The server's administration of players: kicks and bans, as the console's
// commands, remote control and the players window carry them out on the
// host (slaps and team moves are the rules', rules/admin.h).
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

} // namespace fw
