// The item and weapon type table.
#pragma once

namespace fw {

// Fills (and after a language change refills) every column of the item type table.
void defineitems();

} // namespace fw
