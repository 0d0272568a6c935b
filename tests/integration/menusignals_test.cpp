// The real program in the main menu ends on SIGTERM and SIGINT sent to it
// by pid, promptly and with status 0.
#include "support/program.h"

#include <gtest/gtest.h>

#include <csignal>

namespace fw::testing {
namespace {

TEST(MenuSignals, SigtermAndSigintEndTheProgramInTheMenuWithStatus0) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        Program p;
        p.autoexec({"echo ready"});
        ASSERT_TRUE(p.start({"-nointro"})) << p.output();
        ASSERT_TRUE(p.waitfor("ready", 60000)) << p.output();
        ::kill(p.pid(), sig);
        // Promptly: a frame or two and the shutdown; the sanitizers' exit
        // checks on a busy machine take a few seconds of their own.
        const Exit e = p.wait(10000);
        EXPECT_FALSE(e.killed) << p.output();
        EXPECT_EQ(e.signal, 0) << p.output();
        EXPECT_EQ(e.code, 0) << p.output();
    }
}

} // namespace
} // namespace fw::testing
