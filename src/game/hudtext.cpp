/*
 * Holds the HUD's text slots and registers their reset for the console stage.
 */
#include "game/hudtext.h"

#include "base/reset.h"

namespace fw {

std::array<Thudtext, hudtextslots> hudtexts;

void resethudtexts() {
    clearvalues(hudtexts);
}
const resetat registeredhudtexts(resetstage::console, resethudtexts);

} // namespace fw
