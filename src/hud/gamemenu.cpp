#include "hud/gamemenu.h"

namespace fw {

int debugkey = -1;

// The in-game menu arrives with the HUD; nothing to build before it.
void initgamemenu() {}

} // namespace fw
