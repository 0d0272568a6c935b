// The host's changes to a player's state: team and spawn. Each tells the
// clients what changed.
#pragma once

namespace fw {

// Moves a player to a team (0 spectators) with a look.
void changeteam(int id, int team, int look, int a, int b, int c);
// Spawns a player: at a spawn point of his team when `spawnpoint` is below
// 0, else at that one; with `flag` 1 at map pixels (x, y).
void spawnplayer(int id, int spawnpoint, int flag, int x, int y);

} // namespace fw
