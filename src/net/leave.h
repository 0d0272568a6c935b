// A player leaving the game.
#pragma once

#include <string>

namespace fw {

// Removes a player with a reason code 0-19 (0 a client leaves, 1 time-out, 2
// kick, 4 the host closes the server, 5 a client leaves because it did, 6
// ban with the reason `text`, 16 kick with the reason `text`, 17 sent on to
// the address `text`, 18 idle too long, ...). `fromnet` 1 when the host acts
// on its own decision or on a client's message, and when a client sends its
// own leave; 0 when a client applies the server's message. A player that does
// not exist is left alone (reason 4 excepted), and so is the host's own player
// for any reason but 4.
void playerleave(int id, int reason, int fromnet, const std::string& text);

} // namespace fw
