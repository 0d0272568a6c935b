// The NPCs' health, indexed by NPC kind 1 to 5 (others 0), which start-up
// fills (initnpchealth).
#pragma once

#include <array>

namespace fw {

extern std::array<int, 10> npchealth;
void initnpchealth();
// Empties the table, as before start-up fills it.
void resetnpchealth();

} // namespace fw
