#include "world/screenfx.h"

#include "base/reset.h"
#include "world/freemap.h"

namespace fw {

int localalive;
float flashalpha;
float screenshake;
int nightvision;

void resetscreenfx() {
    clearvalues(localalive, flashalpha, screenshake, nightvision);
}
const resetat registeredscreenfx(resetstage::records, resetscreenfx);

// A new map starts with no flash, no shake and no night vision.
[[maybe_unused]] const bool freesscreenfx = onfreemap(Freestep::roundvalues, resetscreenfx);

Tlocalview localview;

void resetlocalview() {
    localview = Tlocalview{};
}
const resetat registeredlocalview(resetstage::process, resetlocalview);

} // namespace fw
