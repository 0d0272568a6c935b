#include "hud/slots.h"

#include "base/reset.h"
#include "game/items.h"
#include "game/player.h"

namespace fw {

int slotsel[2];

// Stand-in: with an in-game menu open puts the number into debugkey, else
// opens, steps or confirms the weapon slot selection (src/hud). This one does
// nothing.
int selectslot(int, int) {
    return 0;
}

// Stand-in: steps the slot selection to the previous or next item (src/hud).
void cycleweapon(int) {}

// Stand-in: the item of the open slot selection's entry among the local
// player's items of that slot in the panel's order (src/hud). This one
// counts them in the order of the item list.
Titem* getslotitem() {
    if (localplayer == nullptr || slotsel[0] == 0) return nullptr;
    Titem* found = nullptr;
    int entry = 0;
    itemlist.each([&](Titem& it) {
        const bool inslot =
            it.id == 0 && it.player == localplayer->id && itemslot[itemindex(it.typ)] == slotsel[0];
        if (!inslot) return true;
        if (entry++ != slotsel[1]) return true;
        found = &it;
        return false;
    });
    return found;
}

// Stand-in: draws the panel of the shown slot's items (src/hud).
void drawslotpanel() {}

void resetslots() {
    clearvalues(slotsel);
}

} // namespace fw
