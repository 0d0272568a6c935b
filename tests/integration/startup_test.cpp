// Starts the real program headless and lets it run a few frames.
#include "support/program.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

TEST(Startup, RunsFramesHeadlessAndEndsCleanly) {
    Program p;
    p.setenv("FW_TEST_FRAMES", "25");
    EXPECT_EQ(p.run({"-nointro"}).code, 0) << p.output();
}

TEST(StartupIntro, PlaysThroughBeforeTheFirstFrame) {
    // The intro is a fixed sequence of its own before the frame loop; one
    // frame after it shows that the program gets through it. The intro
    // paces itself (about eight seconds, most of it waiting), so this is
    // the one start-up test with it, in a suite of its own that runs beside
    // the others.
    Program p;
    p.setenv("FW_TEST_FRAMES", "1");
    EXPECT_EQ(p.run().code, 0) << p.output();
}

TEST(Startup, ALargerWindowRunsLetterboxed) {
    Program p;
    p.setenv("FW_TEST_FRAMES", "10");
    EXPECT_EQ(p.run({"-w", "800", "-h", "600", "-nointro"}).code, 0) << p.output();
}

TEST(Startup, UpdateModeEndsAfterTheUpdateMessage) {
    // With no update server to reach, the update fails and says so; the game
    // itself never starts, so the frame limit never ends the process.
    Program p;
    p.setenv("FW_TEST_FRAMES", "5");
    EXPECT_EQ(p.run({"-update"}).code, 1) << p.output();
    EXPECT_NE(p.output().find("Auto Update failed! Please update manually!"), std::string::npos)
        << p.output();
}

} // namespace
} // namespace fw::testing
