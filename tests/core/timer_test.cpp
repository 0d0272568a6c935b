#include "core/globals.h"
#include "core/timer.h"

#include <gtest/gtest.h>

#include <limits>

namespace fw {
namespace {

// Each test starts from an empty registry and a known clock.
class Timer : public ::testing::Test {
  protected:
    void SetUp() override {
        Ttimer::freeall();
        clockms = 0;
        timerlastclock = 0;
    }
    void TearDown() override { Ttimer::freeall(); }
    // One frame: the clock is read, then the timers are corrected.
    void frame(int32_t now) {
        clockms = now;
        Ttimer::update();
    }
};

TEST_F(Timer, SetAndResetAreOnTheFrameClock) {
    frame(1000);
    auto t = Ttimer::set(0);
    EXPECT_EQ(t->time, 1000);
    EXPECT_TRUE(t->registered());
    frame(1020);
    frame(1040);
    EXPECT_EQ(clocksub(clockms, t->time), 40); // elapsed over two frames
    t->reset(500);
    EXPECT_EQ(t->time, 1540);
    EXPECT_TRUE(t->registered());

    auto old = Ttimer::set(-10000); // counts as long elapsed at once
    EXPECT_GE(clocksub(clockms, old->time), 10000);
}

TEST_F(Timer, SetWrapsAt32Bits) {
    frame(std::numeric_limits<int32_t>::max() - 5);
    auto t = Ttimer::set(10);
    EXPECT_EQ(t->time, std::numeric_limits<int32_t>::min() + 4);
    t->reset(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(t->time, 2147483642 - 2147483647 - 1);
}

TEST_F(Timer, BackwardStepMovesEveryRegisteredTimerDown) {
    frame(2147483000);
    auto a = Ttimer::set(100);
    auto b = Ttimer::set(-200);
    auto out = Ttimer::set(0);
    Ttimer::free(out);
    EXPECT_FALSE(out->registered());

    frame(2147483640); // forward: nothing changes
    EXPECT_EQ(a->time, 2147483100);

    frame(-2147483600); // the clock wrapped
    EXPECT_EQ(a->time, 2147483100 - 2147483647);
    EXPECT_EQ(b->time, 2147482800 - 2147483647);
    EXPECT_EQ(out->time, 2147483000); // taken out: keeps its time
    EXPECT_EQ(timerlastclock, -2147483600);

    frame(-2147483500); // forward again: no second correction
    EXPECT_EQ(a->time, 2147483100 - 2147483647);
}

TEST_F(Timer, CorrectionWrapsWithoutOverflow) {
    frame(-5);
    auto t = Ttimer::set(0);
    t->time = std::numeric_limits<int32_t>::min();
    timerlastclock = 100;
    frame(50);
    // -2147483648 - 2147483647 wraps to 1.
    EXPECT_EQ(t->time, 1);
}

TEST_F(Timer, FirstNegativeFrameAppliesTheCorrection) {
    auto t = Ttimer::set(0); // clockms 0, timerlastclock 0
    frame(-1);
    EXPECT_EQ(t->time, -2147483647);
}

TEST_F(Timer, FreeAndFreeAllTakeTimersOut) {
    auto a = Ttimer::set(1);
    auto b = Ttimer::set(2);
    auto c = Ttimer::set(3);
    EXPECT_EQ(timerlist.size(), 3u);
    Ttimer::free(a);
    Ttimer::free(a); // twice is harmless
    Ttimer::free(nullptr);
    EXPECT_EQ(timerlist.size(), 2u);
    EXPECT_TRUE(b->registered() && c->registered());
    // The rest are still corrected.
    timerlastclock = 10;
    frame(5);
    EXPECT_EQ(a->time, 1);
    EXPECT_EQ(b->time, clocksub(2, 2147483647));
    EXPECT_EQ(c->time, clocksub(3, 2147483647));

    Ttimer::freeall();
    EXPECT_TRUE(timerlist.empty());
    EXPECT_FALSE(b->registered() || c->registered());
    Ttimer::free(c); // freeing after freeall is harmless
    auto d = Ttimer::set(0);
    EXPECT_EQ(timerlist.size(), 1u);
    Ttimer::free(d);
    EXPECT_TRUE(timerlist.empty());
}

} // namespace
} // namespace fw
