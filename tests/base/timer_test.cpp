#include "app/reset.h"
#include "base/state.h"
#include "base/timer.h"

#include <gtest/gtest.h>

#include <limits>

namespace fw {
namespace {

// Each test starts from an empty registry and a known clock.
class Timer : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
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

// The clock passes 2147483647 and goes on from -2147483648. Timers set before
// the step, registered or not, still tell the time that really passed, and a
// deadline set before the step is reached exactly when it is due.
TEST_F(Timer, AClockWrapKeepsElapsedTimesAndDeadlinesRight) {
    const int32_t before = 2147483000;
    frame(before);
    auto out = Ttimer::set(0);
    Ttimer::free(out);
    EXPECT_FALSE(out->registered());
    struct Case {
        int32_t offset;
        std::shared_ptr<Ttimer> timer;
    } cases[] = {{0, out}, {0, Ttimer::set(0)}, {100, Ttimer::set(100)}, {-10000, Ttimer::set(-10000)}};

    frame(2147483640); // forward: nothing changes
    // 1000 ms after `before`, across the step.
    const int32_t after = clockadd(before, 1000);
    ASSERT_LT(after, 0);
    frame(after);
    EXPECT_EQ(timerlastclock, after);
    for (const Case& c : cases) {
        EXPECT_EQ(c.timer->time, clockadd(before, c.offset)) << c.offset;
        EXPECT_EQ(clocksub(clockms, c.timer->time), 1000 - c.offset) << c.offset;
    }

    frame(clockadd(before, 1500)); // a deadline due 1700 ms after `before`
    auto deadline = Ttimer::set(200);
    frame(clockadd(before, 1699));
    EXPECT_LT(clocksub(clockms, deadline->time), 0);
    frame(clockadd(before, 1700));
    EXPECT_EQ(clocksub(clockms, deadline->time), 0);
}

TEST_F(Timer, AFirstNegativeFrameLeavesTheTimersAlone) {
    auto t = Ttimer::set(0); // clockms 0, timerlastclock 0
    frame(-1);
    EXPECT_EQ(t->time, 0);
    EXPECT_EQ(timerlastclock, -1);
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
    EXPECT_EQ(a->time, 1); // taken out, it keeps its time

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
