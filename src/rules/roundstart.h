// The round start: the booked result, the reset map, the bomb carrier and
// the VIP, everybody placed, equipped and paid, and message 22 to each
// joined player; and the team balance that precedes it.
#pragma once

namespace fw {

struct Tudp_p;

extern int bombcarrier;    // the team-1 player who gets the bomb this round; kept for the rotation
extern int vipid;          // the team-2 player who is the VIP this round; kept for the rotation
extern int playerescaped;  // 1 after the local player escaped as the VIP

// Starts the next round. `packet` is null on the host; on a client it is the
// received message 22, read from its read position within its bounds.
void startround(Tudp_p* packet);
// Evens out the teams at a round start (host).
void teambalance();

// No round started, as at program start.
void resetroundstart();

} // namespace fw
