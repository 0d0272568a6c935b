// The local player's control and the movement sync between the machines.
// localaim, localmove and sendmoves are declared with the player record
// (game/player.h); this header holds the hook call and the message bodies.
//
// Message bodies (numbers little-endian, float IEEE single), each an id byte
// and its fields; the server's relays carry the moving player's id byte
// first, the client's own messages do not:
//   10 ran, 11 walked      [id] short x, short y
//   12 turned              [id] float rot
//   13 ran, 14 walked      [id] short x, short y, float rot
//   32 spectator's view    int x, int y (the view centre)
#pragma once

#include <string>

namespace fw {

struct Tpl;

// Runs the script hook "move" with the player's id, whole position and
// `walk` (0 ran, 1 walked); its result is not used. Returns 0.
int hookmove(const Tpl& p, int walk);

// The body of movement message `msgid` (10 to 14) for a player at whole map
// pixels (x, y) facing `rot`; `id` 0 writes the client's form without the
// player id. Shorts carry the low 16 bits; any other id gives no bytes.
std::string movemessage(int msgid, int id, int x, int y, float rot);
// The body of message 32 with the spectator's view centre.
std::string specposmessage(int x, int y);

} // namespace fw
