#include "base/color.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// The bytes are written out here once, so that every other test may use the
// names and still pin what peers, logs and saved texts receive.
TEST(Color, PrefixesAreTheMarkByteAndNineDigits) {
    const struct {
        std::string got;
        const char* want;
    } cases[] = {
        {color_red, "\xA9"
                    "255000000"},
        {color_orange, "\xA9"
                       "255150000"},
        {colorprefix(0, 255, 0), "\xA9"
                                 "000255000"},
        {colorprefix(7, 42, 199), "\xA9"
                                  "007042199"},
        // Out-of-range components are clamped, so a prefix is always ten bytes.
        {colorprefix(-1, 256, 100000), "\xA9"
                                       "000255255"},
        {colorprefix(-2147483647 - 1, 2147483647, 0), "\xA9"
                                                      "000255000"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Peers and scripts send prefixes of any shape; whatever comes, a line that
// starts with the mark is coloured and no byte past the text is read.
TEST(Color, PrefixesReadBackWithBadGroupsAsZero) {
    const std::string mark(1, colorchar);
    const struct {
        std::string text;
        int isprefix;
        int rgb[3];
    } cases[] = {
        {mark + "010200255rest", 1, {10, 200, 255}},
        {mark + "999000300", 1, {255, 0, 255}},
        {mark + "0102", 1, {10, 0, 0}},
        {mark, 1, {0, 0, 0}},
        {mark + "1x2003004", 1, {0, 3, 4}},
        {mark + "-10020030", 1, {0, 20, 30}},
        {"010200255", 0, {7, 7, 7}},
        {"", 0, {7, 7, 7}},
    };
    for (const auto& c : cases) {
        int rgb[3] = {7, 7, 7};
        EXPECT_EQ(prefixcolor(c.text, rgb), c.isprefix) << c.text;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rgb[i], c.rgb[i]) << c.text << " component " << i;
    }
}

} // namespace
} // namespace fw
