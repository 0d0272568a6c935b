// The host's checks of the positions that clients report.
#pragma once

namespace fw {

struct Tpl;

// A reported position in map pixels: walks a long move tile by tile and
// refuses walls. Returns 1 to accept, 0 to reject.
int movecheck(Tpl& player, float x, float y);
// Applies an accepted report within what the player's speed allows, corrects
// the client and catches speed cheats; `running` 1 for a running move.
// Returns 0.
int antispeeder(Tpl& player, float x, float y, int running);

} // namespace fw
