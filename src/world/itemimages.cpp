/*
 * Holds six media tables of 100 slots each and registers resetitemimages for the tables stage,
 * which clears them all together.
 */
#include "world/itemimages.h"

#include "base/reset.h"

namespace fw {

gfx::ImageRef itemimage[100], itemimage_d[100], itemimage_m[100], itemimage_k[100];
audio::SoundPtr itemreloadsound[100], itemclipinsound[100];

void resetitemimages() {
    clearvalues(itemimage, itemimage_d, itemimage_m, itemimage_k, itemreloadsound, itemclipinsound);
}
const resetat registereditemimages(resetstage::tables, resetitemimages);

} // namespace fw
