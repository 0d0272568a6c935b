#include "app/gameframe.h"

namespace fw {

// Stand-in: the game frame: the round clock, binds, the scene, the local
// player's movement, the camera, the HUD, the bots, and a deferred disconnect
// or map change, in that order (src/app/gameframe.cpp, calling into the
// subsystems). This one draws nothing.
void gameframe() {}

} // namespace fw
