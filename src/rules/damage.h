// Damage, kills and explosions, decided by the host; clients replay the
// host's values through the same functions.
#pragma once

namespace fw {

// One hit on a player: armour, the hook "hit", the new health and armour
// for everybody, and the kill at 0. `source` is the player who hit (0 none),
// `weapon` the item type or death code (-1: the source's held weapon);
// `ignorearmour` 1 bypasses armour. On a client (from message 17) `damage`
// and `armour` are the new health and armour. Returns 0.
int hit(int victim, int source, int damage, int armour, int weapon, int ignorearmour);
// Ends a player's life: kill feed, rewards, the hooks "kill" and "die", the
// drops, the win check. The host takes (x, y) from the victim; a client gets
// them from message 19. Victim 255: the local player asks to die.
void killplayer(int victim, int killer, int weapon, int x, int y);
// Radius damage around map pixel (x, y) to players, hostages, breakables and
// objects. `fixed` 1 gives every target the full damage; `nocurtail` 1 lets
// no wall shield.
void explosion(int x, int y, float radius, float damage, int source, int weapon, int fixed, int nocurtail);

} // namespace fw
