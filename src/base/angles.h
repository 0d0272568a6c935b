// Angles: the game turns in degrees, the maths library in radians.
#pragma once

#include <numbers>

namespace fw {

// Radians per degree.
constexpr double degtorad = std::numbers::pi / 180.0;

} // namespace fw
