// Damage, kills and explosions, decided by the host.
#pragma once

namespace fw {

// One hit on a player: armour, the hook "hit", the new health and armour
// for everybody, and the kill at 0. `source` is the player who hit (0 none),
// `weapon` the item type (-1: the source's held weapon); `ignorearmour` 1
// bypasses armour. Returns 0.
int hit(int victim, int source, int damage, int armour, int weapon, int ignorearmour);
// Kills a player: the hooks "kill" and "die", score and money, the kill
// message. Map entities pass (id, 0, 0, 0, 0).
void killplayer(int victim, int killer, int weapon, int a, int b);
// Radius damage around map pixel (x, y) to players, hostages, breakables and
// objects. Map entities pass 0 for source, weapon and a, and flag 1 for a
// breaking breakable, 0 for Env_Explode.
void explosion(int x, int y, float radius, float damage, int source, int weapon, int a, int flag);

} // namespace fw
