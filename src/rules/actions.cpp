#include "rules/actions.h"

#include "base/reset.h"
#include "base/standins.h"

namespace fw {

int usetilex, usetiley;

// Stand-in: uses the hostage, bomb, button or supply building ahead of the
// player, or applies a received use (src/rules/actions.cpp). This one notes
// the call.
int use(int id, int mode, int a, int b, int c, int send) {
    notestandin("use", id, mode, a, b, c, send);
    return 0;
}

// Stand-in: sprays the player's logo (src/rules/actions.cpp). This one notes
// the call.
int spray(int id, int x, int y, int colour, int send) {
    notestandin("spray", id, x, y, colour, send);
    return 0;
}

// Stand-in: switches the flashlight (src/rules/actions.cpp). This one notes
// the call.
int flashlight(int id, int state, int send) {
    notestandin("flashlight", id, state, send);
    return 0;
}

// Stand-in: renames a player: the hook "name", the rename message and its
// network message (src/rules/actions.cpp). This one notes the call.
void setname(int id, const std::string& name, int send, int forced) {
    notestandin("setname", id, name, send, forced);
}

void resetactions() {
    clearvalues(usetilex, usetiley);
}

} // namespace fw
