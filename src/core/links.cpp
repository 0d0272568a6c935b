/*
 * Holds the shared call slots and empties them on reset.
 */
#include "core/links.h"
#include "base/reset.h"

namespace fw {

Tlinks links;

void resetlinks() {
    links = Tlinks{};
}
const resetat registeredlinks(resetstage::process, resetlinks);

} // namespace fw
