#include "app/reset.h"

#include "app/wiring.h"
#include "platform/resets.h"

namespace fw {

void resetprocess() {
    // Every file with globals registered its reset beside them; the stages
    // of platform/resets.h keep the order that matters.
    runresets();
    wirelayers();
}

} // namespace fw
