// The weapon slot selection: the number keys, the selection panel and the
// way a number key reaches an open in-game menu.
#pragma once

#include <vector>

namespace fw {

struct Titem;

// The slot the panel shows, 1 to 9; 0 while the panel is closed.
extern int slotsel;
// The highlighted entry of that slot, counted in panel order.
extern int slotitem;

// Picks menu row `slot` while a window is open, else opens, steps or (fast
// switch) takes the items of weapon slot `slot`; 1 when it switched weapons
// at once. Slots outside 0..9 count as 0.
int selectslot(int slot, int fast);
// Steps the selection to the previous (-1) or next (1) carried item across
// the slots, skipping empty ones.
int cycleweapon(int dir);
// The item the open selection points at, null when none.
Titem* getslotitem();
// The attack key of the local player `id` while the panel is open: picks
// the highlighted weapon (with its selection sound, and the fire timer held
// for 400 ms) and closes the panel. 1 when the panel was open and took the
// key, 0 when it is closed.
int pickslotweapon(int id);
// The local player's carried items of a slot in panel order: by sub-slot,
// then in item list order. Empty without a local player.
std::vector<Titem*> slotentries(int slot);
// Draws the selection panel at the top of the screen (while slotsel > 0).
void drawslotpanel();

// Nothing selected, as at program start.
void resetslots();

} // namespace fw
