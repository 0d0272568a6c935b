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

TEST(Startup, UpdateModeEndsAfterTheUpdateMessage) {
    // With no update server to reach, the update fails and says so; the game
    // itself never starts, so the frame limit never ends the process.
    RunResult r = runprogram({"-update"}, {{"FW_TEST_FRAMES", "5"}});
    EXPECT_EQ(r.exitcode, 1) << r.output;
    EXPECT_NE(r.output.find("Auto Update failed! Please update manually!"), std::string::npos) << r.output;
}

} // namespace
} // namespace fw
