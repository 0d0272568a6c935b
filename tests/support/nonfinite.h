// The floats that no message, map or script value may carry through: the
// readers' checks are tested with them.
#pragma once

#include <limits>

namespace fw::testing {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

} // namespace fw::testing
