// Player actions decided by the game rules.
#pragma once

#include <string>

namespace fw {

struct Tpl;

// Renames a player (the hook "name", the rename message). `send` is 1 when
// the local player asks, so that a client sends the request to the server;
// `forced` is 1 for renames that neither the rename limit nor a dead player
// may hold back (scripts, a deferred name applied once the player lives).
void setname(int id, const std::string& name, int send, int forced);

// The local player's actions that the game frame runs from the held keys.
// Each is shared by both sides: the host decides and applies, a client sends
// the request (`send` 1).
// Uses what lies ahead: buttons, hostages, the bomb, doors.
int use(int id, int x, int y, int mode, int flag, int send);
// A bomb event; kind 4 aborts a defuse.
int bombevent(Tpl& player, int kind, int send, int a, int b, int c, int d);
// Aborts the plant or defuse the player is running.
void stopproc(Tpl& player);
// A visual or sound effect for everybody (kind 3: a teleport of player a
// from object b to object c). Returns 0.
int fx(int kind, int a, int b, int c, int d, int red, int green, int blue, const std::string& text);
// Buys an item for a player; `queue` 1 for the rebuy and autobuy path.
// Refusals are reported by buy itself.
int buy(int id, int type, int a, int send, int queue);

} // namespace fw
