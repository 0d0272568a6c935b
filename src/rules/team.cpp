#include "rules/team.h"

#include "base/standins.h"

namespace fw {

// Stand-in: checks the team's limits, runs the hook "team", moves the
// player, kills a living one and tells everybody (src/rules/team.cpp). This
// one notes the call.
int changeteam(int id, int team, int look, int fromlocal, int forced, int balancekill) {
    notestandin("changeteam", id, team, look, fromlocal, forced, balancekill);
    return 0;
}

} // namespace fw
