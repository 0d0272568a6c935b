// The test binary's entry point.
//
// Death tests run their statement in a child process. The default ("fast")
// style forks the test process as it is, and a child that inherits an open
// OpenGL context (or Mesa's threads, when LP_NUM_THREADS is not set) can hang
// inside the driver. The "threadsafe" style starts the binary afresh for the
// one death test instead, so no graphics state ever crosses a fork; it costs
// one more process start per death test. A --gtest_death_test_style on the
// command line still wins.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
