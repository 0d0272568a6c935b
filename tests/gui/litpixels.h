// Counting what a widget drew: the pixels of an area brighter than a level
// in any channel, so that a test can tell text or a highlight from the dark
// fill around it without pinning the font's exact shapes.
#pragma once

#include "platform/pixmap.h"

#include <cstdint>

namespace fw::testing {

inline int litpixels(const Pixmap& p, int level = 0x60) {
    int n = 0;
    for (uint32_t argb : p.pixels) {
        const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        n += r > level || g > level || b > level;
    }
    return n;
}

} // namespace fw::testing
