#include "rules/playervalues.h"

#include "base/standins.h"

namespace fw {

// Stand-in: clamps and sets the value, sends it to the players that see it
// and keeps the statistics' score (src/rules/playervalues.cpp). This one
// notes the call.
int setplayer(int id, int kind, int value) {
    notestandin("setplayer", id, kind, value);
    return 0;
}
// Stand-in: moves the player, sends the new position and runs the tile
// entry (src/rules/playervalues.cpp). This one notes the call.
int setpos(int id, int x, int y, int tileflag) {
    notestandin("setpos", id, x, y, tileflag);
    return 0;
}

} // namespace fw
