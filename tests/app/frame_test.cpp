// The frame loop under a fixed clock: the clock moves only when the test
// moves it (the frame's work) or when frame end sleeps (one ms per sleep).
#include "app/frame.h"

#include "app/reset.h"
#include "base/state.h"
#include "base/timer.h"
#include "platform/sys.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class FrameLoop : public ::testing::Test {
  protected:
    void SetUp() override { restart(100000); }
    // The loop as start-up leaves it, on a clock that reads `start`.
    void restart(int32_t start) {
        resetprocess();
        sys::test_setclock(start);
        clockms = sys::millisecs();
        createframetimers();
    }
    void TearDown() override { resetprocess(); }

    // One pass of the main loop whose work takes `workms`.
    void frame(int workms) {
        framebegin();
        sys::test_setclock(clockadd(sys::millisecs(), workms));
        frameend();
    }
};

TEST_F(FrameLoop, TwentyMillisecondFramesRaiseTheIntervalFlagsAtTheirCadence) {
    // The same cadence on any clock, also when the clock passes 2147483647
    // and goes on from -2147483648 in the middle of the run.
    for (int32_t start : {100000, 2147483647 - 990}) {
        restart(start);
        int ms50 = 0, ms100 = 0, second = 0, fpsfigures = 0;
        int first50 = -1, first100 = -1, firstsecond = -1;
        for (int i = 1; i <= 150; ++i) {
            frame(20);
            if (ms50tick) ms50 += 1, first50 = first50 < 0 ? i : first50;
            if (ms100tick) ms100 += 1, first100 = first100 < 0 ? i : first100;
            if (secondtick) second += 1, firstsecond = firstsecond < 0 ? i : firstsecond;
            if (fpscount == 0) fpsfigures += 1;
            EXPECT_FLOAT_EQ(frametime, 1.0f) << start;
        }
        // The flags restart at the frame that raised them, so 50 ms comes every
        // third frame, 100 ms every fifth and the second every fiftieth.
        EXPECT_EQ(first50, 4) << start;
        EXPECT_EQ(ms50, 49) << start;
        EXPECT_EQ(first100, 6) << start;
        EXPECT_EQ(ms100, 29) << start;
        EXPECT_EQ(firstsecond, 51) << start;
        EXPECT_EQ(second, 2) << start;
        EXPECT_EQ(fpsfigures, 2) << start; // the frame rate is taken every second as well
        EXPECT_EQ(fps, 50) << start;
        EXPECT_EQ(frameoverrun[0] + frameoverrun[1], 0) << start;
    }
}

TEST_F(FrameLoop, SlowFramesScaleMotionAndCountTheOverrun) {
    struct Case {
        int work;
        float factor;
        int overrun;
    } cases[] = {{35, 1.75f, 15}, {100, 3.0f, 80}, {20, 1.0f, 0}, {60, 3.0f, 40}, {21, 1.05f, 1}};
    for (const Case& c : cases) {
        frameoverrun[0] = 0;
        frame(c.work);
        EXPECT_FLOAT_EQ(frametime, c.factor) << c.work;
        EXPECT_EQ(frameoverrun[0], c.overrun) << c.work;
    }
}

TEST_F(FrameLoop, FastFramesSleepOutTheRestOfTwentyMilliseconds) {
    int32_t before = sys::millisecs();
    frame(5);
    // 15 sleeps of 1 ms fill the frame to exactly 20 ms.
    EXPECT_EQ(clocksub(sys::millisecs(), before), 20);
    EXPECT_FLOAT_EQ(frametime, 1.0f);
    for (int i = 0; i < 120; ++i) frame(5);
    EXPECT_EQ(fps, 50);
    EXPECT_EQ(framespare, 15);
}

// Network passes of the last frame: [0] pumping passes, [1] main passes.
int netpasses[2];

TEST_F(FrameLoop, FrameEndPumpsTheNetworkBeforeEverySleepButNotInTheEditor) {
    const struct {
        int state, work, main, pumps;
    } cases[] = {
        {gs_menu, 5, 1, 15},
        {gs_game, 5, 1, 15},
        {gs_game, 35, 1, 0},
        // The states that nothing sets run the game frame and pump like a game.
        {1, 19, 1, 1},
        {3, 20, 1, 0},
        // The editor reads no network, neither once nor while it waits.
        {gs_editor, 5, 0, 0},
    };
    test_netpassobserver = [](int mainpass) { netpasses[mainpass == 1 ? 1 : 0] += 1; };
    for (const auto& c : cases) {
        gamestate = c.state;
        netpasses[0] = netpasses[1] = 0;
        int32_t before = sys::millisecs();
        frame(c.work);
        EXPECT_EQ(netpasses[1], c.main) << c.state << " " << c.work;
        EXPECT_EQ(netpasses[0], c.pumps) << c.state << " " << c.work;
        // The pacing is the same in every state.
        EXPECT_EQ(clocksub(sys::millisecs(), before), c.work < 20 ? 20 : c.work) << c.state << " " << c.work;
    }
    test_netpassobserver = nullptr;
    gamestate = gs_menu;
}

TEST_F(FrameLoop, AClockThatWrapsEndsTheWaitAtOnce) {
    sys::test_setclock(2147483647 - 10);
    Ttimer::freeall();
    createframetimers();
    framebegin();
    sys::test_setclock(clockadd(clockms, 8));
    frameend();
    // The wait stopped when the clock stepped below the frame's start.
    EXPECT_LT(sys::millisecs(), 0);
    EXPECT_LE(clocksub(sys::millisecs(), clockms), 20);
    EXPECT_GE(frametime, 1.0f);
    EXPECT_LE(frametime, 3.0f);
    // The next frame begins on the wrapped clock and the timers follow it.
    frame(20);
    EXPECT_GE(frametime, 1.0f);
}

TEST_F(FrameLoop, FlushInputClearsTheEdgeStates) {
    mousedown[1] = mousehit[2] = mouseafterhit[3] = 1;
    keyesc = keyenter = keyconsole = enterspending = 7;
    typedtext = "typed";
    wheeldelta = 3;
    flushinput(1);
    EXPECT_EQ(mousedown[1] + mousehit[2] + mouseafterhit[3], 0);
    EXPECT_EQ(keyesc + keyenter + keyconsole + enterspending + wheeldelta, 0);
    EXPECT_EQ(typedtext, "");
    // The wheel stays in step with the platform, so the next frame sees no turn.
    framebegin();
    EXPECT_EQ(wheeldelta, 0);
}

} // namespace
} // namespace fw
