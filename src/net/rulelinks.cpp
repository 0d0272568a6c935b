/*
 * Defines the shared rule callbacks and registers their emptying for process-stage resets.
 */
#include "net/rulelinks.h"

#include "base/reset.h"

namespace fw {

Trulelinks rulelinks;

void resetrulelinks() {
    rulelinks = Trulelinks{};
}
const resetat registeredrulelinks(resetstage::process, resetrulelinks);

} // namespace fw
