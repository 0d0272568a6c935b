// Team and look choice (message 20).
#pragma once

namespace fw {

// Moves a player to a team (0 spectators, 1, 2, 4 automatic) with a look
// (0..3 a skin, 4 any, 5 the menu step). `fromlocal` 1 when this program
// asks for its own player; `forced` 1 skips the team limits, the
// once-per-round rule and the zombie rules; `balancekill` 1 marks the death
// of the move as a balance move. Returns 0.
int changeteam(int id, int team, int look, int fromlocal, int forced, int balancekill);

} // namespace fw
