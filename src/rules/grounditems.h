// Items on the ground: spawning, dropping and picking up, decided by the host.
#pragma once

namespace fw {

// Creates an item of `type` lying on tile (x, y) and tells the clients;
// ammo -1 gives the type's own ammunition.
void spawnitem(int type, int x, int y, int ammo, int b);
// Player `id` walks over the ground item `itemid` (the host decides whether
// and how it is taken; a client applies the host's values). Returns 0.
int collect(int id, int itemid, int type, int ammoin, int ammo, int mode);

} // namespace fw
