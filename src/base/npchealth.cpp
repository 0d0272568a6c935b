/*
 * Fills a ten-slot health table for five NPC kinds and empties it on reset.
 */
#include "base/npchealth.h"

#include "base/reset.h"

namespace fw {

std::array<int, 10> npchealth;

namespace {

// NPC kinds 1 to 5.
constexpr int npchealthbykind[5] = {150, 30, 20, 200, 100};

} // namespace

void initnpchealth() {
    npchealth.fill(0);
    // Kinds start at 1, so kind 4 takes element 3, 200.
    for (size_t kind = 1; kind <= 5; ++kind) npchealth[kind] = npchealthbykind[kind - 1];
}

void resetnpchealth() {
    clearvalues(npchealth);
}
const resetat registerednpchealth(resetstage::tables, resetnpchealth);

} // namespace fw
