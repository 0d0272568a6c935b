/*
 * Holds the HUD text slots and clears them all together.
 */
#include "hud/hudtext.h"

#include "base/reset.h"

namespace fw {

std::array<Thudtext, hudtextslots> hudtexts;

void resethudtexts() {
    clearvalues(hudtexts);
}

} // namespace fw
