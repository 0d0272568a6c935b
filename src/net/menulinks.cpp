/*
 * Holds the menu callback slots that callers test before use, and registers their reset.
 */
#include "net/menulinks.h"

#include "base/reset.h"

namespace fw {

Tmenulinks menulinks;

void resetmenulinks() {
    menulinks = Tmenulinks{};
}
const resetat registeredmenulinks(resetstage::process, resetmenulinks);

} // namespace fw
