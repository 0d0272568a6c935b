// Kick and map votes.
#pragma once

#include <string>

namespace fw {

// A vote: kind 1 kick (text: the target), 2 map (text: the map); on the host
// also the announcements 101 and 102 and the refusal 0 that a client
// receives. `request` 1 on the voting machine, 0 for a received message (the
// sender's id on the host, 0 on a client). Returns 0.
int vote(int id, int kind, const std::string& text, int request);

} // namespace fw
