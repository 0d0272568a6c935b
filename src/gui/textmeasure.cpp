/*
 * Sums character advances through the `of` cache, for a whole text or until a width is used up,
 * always with the font taken at construction.
 */
#include "gui/textmeasure.h"

#include "platform/gfx.h"

#include <utility>

namespace fw {

Tcharwidths::Tcharwidths() : font_(gfx::getfont()) {}

Tcharwidths::Tcharwidths(const FontRef& font) : font_(font) {}

long long Tcharwidths::text(std::string_view s) {
    long long w = 0;
    for (char c : s) w += of(c);
    return w;
}

int Tcharwidths::fitting(std::string_view s, long long width) {
    long long w = 0;
    int n = 0;
    for (char c : s) {
        w += of(c);
        // The character that crosses the limit is not counted: advances 6, 6, 6 in 13 pixels give
        // 2.
        if (w > width) break;
        ++n;
    }
    return n;
}

} // namespace fw
