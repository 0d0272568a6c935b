// SIGINT and SIGTERM once caught: the first is noted for the frame loop and
// is no close request; a second ends the process at once.
#include "platform/input.h"
#include "platform/sys.h"
#include "support/scopedenv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace fw {
namespace {

class StopSignals : public ::testing::Test {
  protected:
    void SetUp() override { sys::test_resetstopsignals(); }
    void TearDown() override {
        sys::test_resetstopsignals();
        input::test_reset();
    }
};

TEST_F(StopSignals, TheFirstIsNotedApartFromCloseRequests) {
    const char* const given = std::getenv("SDL_VIDEODRIVER");
    const testing::ScopedEnv driver("SDL_VIDEODRIVER", given ? given : "offscreen");
    for (int sig : {SIGINT, SIGTERM}) {
        sys::test_resetstopsignals();
        sys::catchstopsignals();
        // Counted, so that a window the drawing layer holds stays open.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        input::poll();
        input::test_reset();
        EXPECT_EQ(sys::stopsignal(), 0);
        ASSERT_EQ(raise(sig), 0); // noted, and the process goes on
        EXPECT_EQ(sys::stopsignal(), sig);
        input::poll();
        EXPECT_FALSE(input::closerequested()) << sig;
        EXPECT_EQ(sys::stopsignal(), sig); // reading does not clear it
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

TEST_F(StopSignals, ASecondEndsTheProcessAtOnce) {
    // A fresh process for each case, rather than a fork of one that may hold
    // a GL context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int first, second;
    };
    for (const Case c : {Case{SIGINT, SIGINT}, Case{SIGTERM, SIGINT}, Case{SIGINT, SIGTERM}}) {
        EXPECT_EXIT(
            {
                sys::catchstopsignals();
                raise(c.first);
                raise(c.second);
                std::exit(0);
            },
            ::testing::ExitedWithCode(128 + c.second), "")
            << c.first << " then " << c.second;
    }
}

} // namespace
} // namespace fw
