#include "base/color.h"

#include <algorithm>
#include <cstdio>

namespace fw {

std::string colorprefix(int red, int green, int blue) {
    char digits[10];
    std::snprintf(digits, sizeof digits, "%03d%03d%03d", std::clamp(red, 0, 255), std::clamp(green, 0, 255),
                  std::clamp(blue, 0, 255));
    return std::string(1, colorchar) + digits;
}

} // namespace fw
