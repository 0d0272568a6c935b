#include "hud/hud.h"

#include "base/reset.h"
#include "core/binds.h"
#include "game/dynobj.h"

namespace fw {

int specview;
int specid;
int specfow;
int slotsel[2];
int buildplacing;
int buildtilex, buildtiley;
float buildrot;
float damagedirections[16];

// Stand-in: draws the living player's HUD (health, armour, ammunition, the
// clock, money, radar, the message queues and the scoreboard) or the
// spectator's bars and buttons, and the key hints (src/hud). The held-action
// flags are cleared after it, as the real HUD does, else a held key would
// never let go.
void drawhud() {
    if (dohudimages == 1) Tdo::draw_hud();
    Tbind::cleardowns();
}

// Stand-in: takes the typed characters into the open chat line and sends it
// with Enter (src/hud).
void chatinput() {}

// Stand-in: every 5 seconds centres the camera on a random spawn entity of
// the other team than last time (src/hud).
int speccamera() {
    return 0;
}

// Stand-in: keeps the followed player while sv_specmode allows following
// him, else chooses the next (or previous) living candidate in list order,
// 0 when there is none (src/hud).
int specnext(int) {
    return 0;
}

// Stand-in: the item of the open slot selection's entry among the local
// player's items of that slot (src/hud). This one has none.
Titem* getslotitem() {
    return nullptr;
}

void resethudstate() {
    clearvalues(specview, specid, specfow, slotsel, buildplacing, buildtilex, buildtiley, buildrot, damagedirections);
}

} // namespace fw
