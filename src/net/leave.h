// A player leaving the game.
#pragma once

#include <string>

namespace fw {

// Removes a player with a reason code 0-19 (`wire::leavereasons`,
// wire/notices.h; the ban, the kick with a reason and the reroute with the
// text `text`). `fromnet` 1 when the host acts
// on its own decision or on a client's message, and when a client sends its
// own leave; 0 when a client applies the server's message. A player that does
// not exist is left alone (`leave_serverclosed` excepted), and so is the
// host's own player for any reason but that one.
void playerleave(int id, int reason, int fromnet, const std::string& text);

} // namespace fw
