// Small player actions: the use key (message 26), the spray (28), the
// flashlight (57) and the name change (238). The host validates, applies,
// runs the hook and tells everybody; a client sends its request (`send` 1)
// and applies the server's (`send` 0).
#pragma once

#include <string>

namespace fw {

// The tile of the supply building whose menu is open.
extern int usetilex, usetiley;

// What a use does, carried in message 26.
enum usemodes : int {
    use_nothing = 0,
    use_hostagefollow = 1,
    use_hostagestop = 2,
    use_defuse = 3,
    use_button = 100,
    use_supply = 150,
};

// The use key (mode 0 looks ahead), or a received use of `mode` with its
// values a, b, c. Returns 0.
int use(int id, int mode, int a, int b, int c, int send);
// Sprays the player's logo at (x, y) in palette colour `colour` (a zombie
// heals nearby zombies instead). Returns 0.
int spray(int id, int x, int y, int colour, int send);
// Switches the player's flashlight to `state`. Returns 0.
int flashlight(int id, int state, int send);
// Renames a player. `forced` 1 for renames that neither the rename limit
// nor a dead player may hold back (scripts, a deferred name applied once the
// player lives). Id 255 and 254 show the server's refusal and deferral.
void setname(int id, const std::string& name, int send, int forced);

// No supply menu open, as at program start.
void resetactions();

} // namespace fw
