// The round reset of the map's entities: the entities come back as the map
// placed them, and what they place at a round's start (items, buildings,
// NPCs) is placed again.
#pragma once

namespace fw {

// The round reset: rebuilds entlist from fresh copies of entlist_start and
// places again what entities place at round start.
void resetentities();

} // namespace fw
