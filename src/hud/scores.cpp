#include "hud/scores.h"

#include "base/standins.h"

namespace fw {

// Stand-in: draws the scoreboard box with a section per team (src/hud). This
// one notes the call.
int drawscores() {
    notestandin("drawscores");
    return 0;
}

// Stand-in: draws one player's row of the scoreboard (src/hud).
void drawscoreinfo(const Tpl&, int, int, int, int) {}

} // namespace fw
