#include "world/triggers.h"

namespace fw {

reclist<Tee> triggerlist;
reclist<Ted> triggerqueue;

void Tee::freeall() {
    triggerlist.freeall();
}

// Stand-in: fires the trigger lists of the Trigger_Start entities in list
// order (src/world/triggers.cpp).
void Tee::triggerstart() {}

} // namespace fw
