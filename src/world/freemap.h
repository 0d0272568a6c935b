// Freeing the map and the running game before another map loads.
#pragma once

namespace fw {

// Empties every map and round list and resets the game, map, tileset and
// round globals. Keeps the tile grids with mapwidth and mapheight, the
// mission counts, entlist_start, maperror, the random spawn list, the tile
// blend cache, the lighting objects and the map text box. Returns 0.
int freemap();

} // namespace fw
