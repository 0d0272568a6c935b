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

} // namespace
} // namespace fw
