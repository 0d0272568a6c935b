/*
 * Keeps the shared scripting callbacks, which a process-stage reset replaces with empty ones.
 */
#include "net/scriptlinks.h"

#include "base/reset.h"

namespace fw {

Tscriptlinks scriptlinks;

void resetscriptlinks() {
    scriptlinks = Tscriptlinks{};
}
const resetat registeredscriptlinks(resetstage::process, resetscriptlinks);

} // namespace fw
