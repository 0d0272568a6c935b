#include "app/gameframe.h"

namespace fw {

// The game frame arrives with the world and the players; until then it does nothing.
void gameframe() {}

} // namespace fw
