/*
 * Pins the clock to set values and reads them back across the signed 32-bit wrap, then replays a
 * reseeded random sequence and checks its bounds.
 */
#include "platform/sys.h"

#include <gtest/gtest.h>

namespace fw {

TEST(SysClock, FixedClockWrapsAsSigned32Bit) {
    sys::test_setclock(2147483647);
    EXPECT_EQ(sys::millisecs(), 2147483647);
    sys::test_setclock(static_cast<int32_t>(0x80000000u));
    EXPECT_EQ(sys::millisecs(), -2147483647 - 1);
    sys::test_releaseclock();
}

TEST(SysRandom, SameSeedSameSequenceAndBoundsIncluded) {
    sys::seedrnd(1234);
    int a[8];
    for (int& v : a) v = sys::rand(0, 2);
    sys::seedrnd(1234);
    bool seen[3] = {};
    for (int v : a) EXPECT_EQ(v, sys::rand(0, 2));
    for (int i = 0; i < 300; ++i) seen[sys::rand(0, 2)] = true;
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    for (int i = 0; i < 1000; ++i) {
        // The bounds are given larger first: draws must still lie from 1 up to, but not including,
        // 5.
        double d = sys::rnd(5.0, 1.0);
        EXPECT_GE(d, 1.0);
        EXPECT_LT(d, 5.0);
    }
}

} // namespace fw
