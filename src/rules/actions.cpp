#include "rules/actions.h"

#include "base/standins.h"
#include "game/player.h"

namespace fw {

// Stand-in: renames a player: the hook "name", the rename message and its
// network message (src/rules/actions.cpp). This one notes the call.
void setname(int id, const std::string& name, int send, int forced) {
    notestandin("setname", id, name, send, forced);
}

// Stand-in: uses the button, hostage, bomb or door ahead of the player
// (src/rules/actions.cpp).
int use(int, int, int, int, int, int) {
    return 0;
}
// Stand-in: the bomb's events: explosion, defuse start and end, and with
// kind 4 the aborted defuse (src/rules/actions.cpp).
int bombevent(Tpl&, int, int, int, int, int, int) {
    return 0;
}
// Stand-in: for the local player aborts a running plant through the bomb
// plant and a running defuse through the bomb event; then proc becomes 0
// (src/rules/actions.cpp). This one notes the call and clears proc.
void stopproc(Tpl& player) {
    notestandin("stopproc", player.id);
    player.proc = 0;
}
// Stand-in: shows the effect here and, on the host, sends it to the
// players (src/rules/actions.cpp). This one notes the call.
int fx(int kind, int a, int b, int c, int d, int red, int green, int blue, const std::string& text) {
    notestandin("fx", kind, a, b, c, d, red, green, blue, text);
    return 0;
}
// Stand-in: checks the buy zone, time, money and slot, then gives the item
// and takes the price; refusals are shown as centre texts
// (src/rules/actions.cpp).
int buy(int, int, int, int, int) {
    return 0;
}

} // namespace fw
