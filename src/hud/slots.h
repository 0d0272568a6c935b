// The weapon slot selection: the number keys, the selection panel and the
// way a number key reaches an open in-game menu.
#pragma once

namespace fw {

struct Titem;

// The slot the panel shows and the entry chosen in it; slotsel[0] 0 while
// the panel is closed.
extern int slotsel[2];

// Picks menu row `slot` while an in-game menu is open, else selects or
// steps through the items of weapon slot `slot`; 1 when it switched weapons
// at once.
int selectslot(int slot, int fast);
// The previous (-1) or next (1) item of the slot selection.
void cycleweapon(int direction);
// The item the open slot selection points at, null when none.
Titem* getslotitem();
// Draws the selection panel while a slot is shown.
void drawslotpanel();

// Nothing selected, as at program start.
void resetslots();

} // namespace fw
