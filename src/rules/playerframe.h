// A player's frame before he is drawn: his counters and, on the host, the
// rules of his frame and second.
#pragma once

namespace fw {

struct Tpl;

// Steps 1 to 7 of a player's frame: counters and rules. False when the
// player left the player list on the way.
bool playerframe(Tpl& p);

} // namespace fw
