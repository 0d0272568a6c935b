// A player leaving the game.
#pragma once

#include <string>

namespace fw {

// Removes a player with a reason code (0 the local client leaves, 2 kick, 4
// the host closes the server, 6 ban, 16 kick with the reason `text`, 17
// redirect to the address `text`, 18 idle too long); `send` 1 tells the peers.
void playerleave(int id, int reason, int send, const std::string& text);

} // namespace fw
