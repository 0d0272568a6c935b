// Spawning: placing a player at a position, a spawn point of the team or a
// random place, and for a respawn during the round equipping and paying him
// and telling everybody (message 21).
#pragma once

#include <string>

namespace fw {

struct Tpl;
struct Tudp_p;

// Spawns player `id`. `packet` is null on the host and the received message
// 21 on a client (read from its read position within its bounds); `respawn`
// 1 for a spawn during the round, 0 for the placement at a round start;
// (x, y) a position in map pixels or (-1, -1) for an automatic place.
void spawnplayer(int id, Tudp_p* packet, int respawn, int x, int y);

// The spawn hook's answer for a player, run with the scripts' console
// commands deferred: "" for the mode's items, "x" (any case) for none, else
// the item list to give. Called by the round start and the respawn.
std::string spawnhook(int id);
// Equips a player of team 1 or 2 by the hook's answer: the spawn items or
// the hook's list (appended to `givestuff`), the team's melee item, and the
// best weapon when the held one is gone.
void equipplayer(Tpl& p, const std::string& hookresult);

} // namespace fw
