/*
 * Keeps the program's one set of HUD slots, emptied by a registered process-stage reset.
 */
#include "net/hudlinks.h"

#include "base/reset.h"

namespace fw {

Thudlinks hudlinks;

void resethudlinks() {
    hudlinks = Thudlinks{};
}
const resetat registeredhudlinks(resetstage::process, resethudlinks);

} // namespace fw
