/*
 * Builds and parses the colour mark that may open a line.
 */
#include "base/color.h"

#include <algorithm>
#include <cstdio>

namespace fw {

std::string colorprefix(int red, int green, int blue) {
    // Nine digits and the terminator fit exactly, because clamping keeps each number to three
    // digits.
    char digits[10];
    std::snprintf(digits, sizeof digits, "%03d%03d%03d", std::clamp(red, 0, 255), std::clamp(green, 0, 255),
                  std::clamp(blue, 0, 255));
    return std::string(1, colorchar) + digits;
}

int prefixcolor(const std::string& text, int rgb[3]) {
    if (text.empty() || text[0] != colorchar) return 0;
    for (size_t c = 0; c < 3; ++c) {
        int value = 0;
        for (size_t i = 1 + 3 * c; i < 4 + 3 * c; ++i) {
            // Past the end a blank stands in, so a cut-short group "12" reads 0, not 12.
            const char ch = i < text.size() ? text[i] : ' ';
            if (ch < '0' || ch > '9') {
                value = 0;
                break;
            }
            value = value * 10 + (ch - '0');
        }
        rgb[c] = std::min(value, 255);
    }
    return 1;
}

} // namespace fw
