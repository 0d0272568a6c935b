// Starts the real program headless and lets it run a few frames.
#include "support/runprogram.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Startup, RunsFramesHeadlessAndEndsCleanly) {
    RunResult r = runprogram({}, {{"FW_TEST_FRAMES", "25"}});
    EXPECT_EQ(r.exitcode, 0) << r.output;
}

TEST(Startup, ALargerWindowRunsLetterboxed) {
    RunResult r = runprogram({"-w", "800", "-h", "600", "-nointro"}, {{"FW_TEST_FRAMES", "10"}});
    EXPECT_EQ(r.exitcode, 0) << r.output;
}

} // namespace
} // namespace fw
