/*
 * Holds the rules' shared bot callbacks; a reset leaves every slot empty.
 */
#include "rules/botevents.h"

#include "base/reset.h"

namespace fw {

Tbotevents botevents;

void resetbotevents() {
    botevents = Tbotevents{};
}
const resetat registeredbotevents(resetstage::process, resetbotevents);

} // namespace fw
