#include "game/items.h"

namespace fw {

// The item table arrives with the player and item code; until then there are no item types.
void defineitems() {}

} // namespace fw
