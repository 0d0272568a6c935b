#include "rules/roundstart.h"

#include "base/reset.h"
#include "base/standins.h"

namespace fw {

int bombcarrier;
int vipid;
int playerescaped;

// Stand-in: books the result, resets the round, places, equips and pays
// everybody and sends message 22 (src/rules/roundstart.cpp). This one notes
// the call.
void startround(Tudp_p* packet) {
    notestandin("startround", packet != nullptr ? 1 : 0);
}

// Stand-in: evens out the teams (src/rules/roundstart.cpp). This one notes
// the call.
void teambalance() {
    notestandin("teambalance");
}

void resetroundstart() {
    clearvalues(bombcarrier, vipid, playerescaped);
}

} // namespace fw
