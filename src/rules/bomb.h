// The bomb's events after a plant (message 30) and the effects the host
// shows everybody (message 48).
#pragma once

#include "game/gamerules.h"

#include <string>

namespace fw {

struct Tpl;

// The bomb's plant and defuse by kind (message 30): a plant started, broken
// off and completed (`bombplant`), then a defuse broken off, the bomb
// defused and the bomb exploded (`bombevent`).
enum processkinds : int {
    process_plant = 1,
    process_abortplant = 2,
    process_planted = 3,
    process_abortdefuse = 4,
    process_defused = 5,
    process_exploded = 6,
};

// A bomb event: a defuse broken off, the bomb defused or the bomb exploded
// (no player). `send` 1 when this machine started the event. Returns 0.
int bombevent(Tpl* player, int kind, int send);
// Aborts the plant or defuse the player is running.
void stopproc(Tpl& player);
// Shows an effect of a `fxkinds` kind here and, on the host, sends it to
// the players. Returns 0.
int fx(int kind, int a, int b, int c, int d, int red, int green, int blue, const std::string& text);

} // namespace fw
