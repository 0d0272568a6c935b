// Buying (message 23), the local player's purchases of the round and their
// replay by the rebuy and autobuy commands.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace fw {

// The queued purchases of the local player, carried out one per game frame.
// The autobuy queue holds command lines ("" for an entry done) and runs
// while autobuyactive is 1, autobuyrunning being 1 while one of its lines
// runs; the rebuy queue holds item types (0 for an entry done) and runs
// while rebuy is 1, once the autobuy queue is done. Either state is 2 while
// its purchase waits for the server's answer, and then neither queue gives
// its next entry; the answer sets it back to 1, and a refusal that no later
// purchase could pass (outside the zone, after the buy time, no buying on
// the map, the VIP or a zombie) sets both to 0.
extern std::vector<std::string> autobuyqueue;
extern int autobuyactive;
extern int autobuyrunning;
extern std::vector<int> rebuylist;
extern int rebuy;
// The item types the local player bought this round (0 a free entry).
extern std::array<int, 10> buylist;
// 1 once the autobuy replay has a slot-1 / slot-2 weapon: later entries of
// that slot are skipped.
extern int autobuyslot1, autobuyslot2;

// One purchase of item `type` by player `id`. `money` is the player's new
// money when a client applies the server's result; `send` 1 when this
// program asks; `replay` 1 for a purchase of the rebuy or autobuy replay.
// Returns 1 on the host when the purchase was made, else 0.
int buy(int id, int type, int money, int send, int replay);
// Moves this round's purchases into the rebuy list, when there were any.
void savebuylist();

// No purchases and no replay, as at program start.
void resetbuy();

} // namespace fw
