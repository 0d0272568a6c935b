#include "rules/bomb.h"

#include "base/standins.h"
#include "game/player.h"

namespace fw {

// Stand-in: the bomb's events after a plant: the defuse aborted or done, the
// explosion (src/rules/bomb.cpp). This one notes the call.
int bombevent(Tpl* player, int kind, int send) {
    notestandin("bombevent", player != nullptr ? player->id : 0, kind, send);
    return 0;
}

// Stand-in: for the local player aborts a running plant through the bomb
// plant and a running defuse through the bomb event; then proc becomes 0
// (src/rules/bomb.cpp). This one notes the call and clears proc.
void stopproc(Tpl& player) {
    notestandin("stopproc", player.id);
    player.proc = 0;
}

// Stand-in: shows the effect here and, on the host, sends it to the
// players (src/rules/bomb.cpp). This one notes the call.
int fx(int kind, int a, int b, int c, int d, int red, int green, int blue, const std::string& text) {
    notestandin("fx", kind, a, b, c, d, red, green, blue, text);
    return 0;
}

} // namespace fw
