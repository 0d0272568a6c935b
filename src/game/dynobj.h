// Dynamic objects: buildings, turrets, mines, portals, NPCs and script images.
#pragma once

namespace fw {

// Fills (and after a language change refills) the dynamic-object type table.
void initdotypes();

} // namespace fw
