// The spray colours, indexed by colour 0 to 7: red, green, blue.
#pragma once

#include <array>

namespace fw {

extern std::array<std::array<int, 3>, 8> sprayrgb;
void initspraycolors();
// The colours as at program start.
void resetspraycolors();

} // namespace fw
