// The per-weapon media, by item type: the held, dropped, buy-menu and
// kill-feed images and the reload sounds, found by the item's name. The
// tables themselves are the world's (world/itemimages.h, included here), so
// that the map's entities and the particles draw them.
#pragma once

#include "world/itemimages.h"

namespace fw {

extern float maxitemspeed; // the largest itemspeed of all item types

// Loads the held, dropped, menu and kill images and the reload sounds of one
// item type; ends the program when a held or dropped image is too large.
void loadweaponimages(int type);
// Start-up's weapon step: every type 0 to 99 with the mask colour magenta and
// centre handles on, which are off again afterwards.
void loadallweaponimages();
// The largest speed back to 0 (the tables' own reset is resetitemimages).
void resetitemmedia();

} // namespace fw
