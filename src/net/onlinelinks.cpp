/*
 * Holds the program's one shared slot set and registers its emptying as a process-stage reset.
 */
#include "net/onlinelinks.h"

#include "base/reset.h"

namespace fw {

Tonlinelinks onlinelinks;

void resetonlinelinks() {
    onlinelinks = Tonlinelinks{};
}
const resetat registeredonlinelinks(resetstage::process, resetonlinelinks);

} // namespace fw
