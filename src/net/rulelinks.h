// What the network asks of the rules above it (src/rules): the server's
// chat line, the round's part of the join's settings record, a round ended
// for a new game mode, and what a leaving player leaves behind. The program
// fills the slots with the rules' functions when it is wired
// (app/wiring.cpp); an empty slot does nothing and answers zeros, so the
// network runs and is tested without the rules. The rules' messages reach
// them through the dispatch table (`recvhandlers`, net/recv.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

// The round as the join's settings record carries it: the teams' scores,
// the milliseconds since the round's phase began, 1 once the freeze time is
// over, and the seconds since the bomb was planted (0 when none counts
// down).
struct Tjoinround {
    int tscore = 0, ctscore = 0;
    int32_t phase = 0;
    int live = 0;
    int bombseconds = 0;
};

struct Trulelinks {
    // A line of the server to every player's chat, shown here too.
    std::function<void(const std::string& line)> serverchat;
    // The host's round for a joining client; the round a client joins put
    // in force.
    std::function<Tjoinround()> round;  // filled by joinround (rules/round.h)
    std::function<void(const Tjoinround& round)> setround;  // filled by setjoinround (rules/round.h)
    // A server starts: the map's clock (its time limit) and the round's
    // phase clock start from now.
    std::function<void()> startclocks;
    // The game mode changed while hosting: the round ends at once and the
    // game restarts.
    std::function<void()> restartgame;
    // The host drops what a leaving player carried (the bomb, a flag), and
    // checks the round's end once he is gone.
    std::function<void(int id)> dropcarried;
    std::function<void()> checkwin;
};

extern Trulelinks rulelinks;

// Empties every slot.
void resetrulelinks();

} // namespace fw
