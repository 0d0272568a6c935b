// Starts the real program headless and lets it run a few frames.
#include "support/runprogram.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Startup, RunsFramesHeadlessAndEndsCleanly) {
    RunResult r = runprogram({}, {{"FW_TEST_FRAMES", "25"}});
    EXPECT_EQ(r.exitcode, 0) << r.output;
}

} // namespace
} // namespace fw
