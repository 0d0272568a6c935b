#include "world/triggers.h"

#include "base/reset.h"

namespace fw {

reclist<Tee> triggerlist;
reclist<Ted> triggerqueue;

void Tee::freeall() {
    triggerlist.freeall();
}

// Stand-in: fires the trigger lists of the Trigger_Start entities in list
// order (src/world/triggers.cpp).
void Tee::triggerstart() {}

void resettriggers() {
    clearvalues(triggerlist, triggerqueue);
}

} // namespace fw
