#include "base/spraycolors.h"

#include "base/reset.h"

namespace fw {

// The spray colours are there before start-up fills them again, so that
// every user sees them whatever ran first.
constexpr std::array<std::array<int, 3>, 8> spraycolortable = {{
    {255, 182, 24}, {0, 60, 255}, {0, 166, 255}, {0, 166, 0},
    {255, 73, 0},   {123, 73, 0}, {99, 101, 99}, {33, 36, 33},
}};
std::array<std::array<int, 3>, 8> sprayrgb = spraycolortable;

void initspraycolors() {
    sprayrgb = spraycolortable;
}

void resetspraycolors() {
    sprayrgb = spraycolortable;
}
const resetat registeredspraycolors(resetstage::tables, resetspraycolors);

} // namespace fw
