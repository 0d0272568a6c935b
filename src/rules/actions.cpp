#include "rules/actions.h"

#include "base/standins.h"
#include "game/player.h"

namespace fw {

// Stand-in: renames a player: the hook "name", the rename message and its
// network message (src/rules/actions.cpp). This one notes the call.
void setname(int id, const std::string& name, int send, int forced) {
    notestandin("setname", id, name, send, forced);
}

// Stand-in: dispatches the attack by the held weapon's type to shooting,
// throwing, stabbing or building, with its checks of health, team, round and
// weapon state (src/rules/actions.cpp). This one notes the call.
int attackkey(int id, int send) {
    notestandin("attackkey", id, send);
    return 0;
}
// Stand-in: the weapon's secondary function: zoom, silencer, burst mode,
// the shield, or the building preview of the wrench (src/rules/actions.cpp).
int attack2(int, int, int) {
    return 0;
}
// Stand-in: uses the button, hostage, bomb or door ahead of the player
// (src/rules/actions.cpp).
int use(int, int, int, int, int, int) {
    return 0;
}
// Stand-in: starts, continues and, with mode 2, stops the bomb plant of a
// player (src/rules/actions.cpp).
int bombplant(Tpl&, int, int, int, int, int, int) {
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

// Stand-in: opens the script menu on the player's screen (message 235 to a
// client, the menu page here) or reports a choice to the `menu` hook or the
// server (src/rules/actions.cpp). This one notes the call.
void servermenu(int id, const std::string& text, int choice, int send) {
    notestandin("servermenu", id, text, choice, send);
}

} // namespace fw
