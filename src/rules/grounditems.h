// Items on the ground: spawning, dropping and picking up, decided by the
// host; clients apply the host's messages through the same functions.
#pragma once

namespace fw {

// Creates a ground item of `type` on tile (tilex, tiley): `id` -1 takes the
// next free id (the host), a client passes the received one; `dropped` 1
// marks it as dropped. Returns 0.
int spawnitem(int type, int tilex, int tiley, int id, int dropped);
// Player `id` drops its item of `type`. Host: `request` 1 for its own drops
// (key, death, script), 0 for a client's message 24, whose claimed `ammoin`
// and `ammo` count only up to what the host's copy holds. Client: `request`
// 1 sends the request, 0 applies the host's broadcast. Returns 0.
int drop(int id, int type, int ammoin, int ammo, int mode, int itemid, int tilex, int tiley, int newweapon,
         int request);
// Player `id` walks over the ground item `itemid` (the host decides whether
// and how it is taken; a client applies the host's values). Returns 0.
int collect(int id, int itemid, int type, int ammoin, int ammo, int mode);
// The host drops what player `id` carried as he leaves: the bomb, then the
// flag he took.
void dropcarried(int id);

} // namespace fw
