// Kick and map votes.
//
// A vote lives in the voter's record (`votekick`, `votemap`) until he
// withdraws or changes it, its target leaves, or he leaves; `lastvote`
// allows one vote each 15 seconds. Message 43 carries a client's vote to the
// host (byte kind 1 kick or 2 map; short string: the target, or the map) and
// the host's answer back (byte 101 kick or 102 map state to everybody, text
// "voter,target" or "voter,map"; or byte 0 and a refusal code to the voter).
// Every count reads the live player list again, so a voter who left or was
// kicked earlier in the same count no longer counts.
#pragma once

#include <string>

namespace fw {

// The kinds of message 43: a client's kick or map vote, the host's state of
// either for everybody, and its refusal to the voter.
enum votekinds : int {
    vote_refusal = 0,
    vote_kick = 1,
    vote_map = 2,
    vote_kickstate = 101,
    vote_mapstate = 102,
};

// A vote: kind 1 kick (text: the target), 2 map (text: the map); on the host
// also the announcements 101 and 102 and the refusal 0 that a client
// receives. `request` 1 on the voting machine, 0 for a received message (the
// sender's id on the host, 0 on a client). Returns 0.
int vote(int id, int kind, const std::string& text, int request);

} // namespace fw
