#include "world/triggers.h"

namespace fw {

reclist<Tee> triggerlist;
reclist<Ted> triggerqueue;

void Tee::freeall() {
    triggerlist.freeall();
}

// The trigger runner arrives with the trigger code; until then nothing fires.
void Tee::triggerstart() {}

} // namespace fw
