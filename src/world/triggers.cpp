#include "world/triggers.h"

namespace fw {

std::vector<Tee> triggerlist;
std::vector<Ted> triggerqueue;

void Tee::freeall() {
    triggerlist.clear();
}

// The trigger runner arrives with the trigger code; until then nothing fires.
void Tee::triggerstart() {}

} // namespace fw
