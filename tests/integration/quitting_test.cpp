// The real program ends on SIGTERM and SIGINT as its quit command ends it,
// at once on a second signal, and says so and ends when there is no display.
#include "support/program.h"

#include "base/text.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

namespace fw::testing {
namespace {

// Starts the program headless in a folder of its own, with an autoexec.cfg
// that logs "ready" once the program takes signals its own way.
std::unique_ptr<Program> ready() {
    auto p = std::make_unique<Program>();
    p->autoexec({"debuglog 1", "logstamp 0", "echo ready"});
    EXPECT_TRUE(p->start({"-nointro"})) << p->output();
    EXPECT_TRUE(p->waitfor("\r\nready\r\n", 60000)) << p->output();
    return p;
}

TEST(Quitting, ASignalEndsTheProgramAsQuitDoes) {
    struct Case {
        int sig;
        const char* logged;
    };
    const Case cases[] = {{SIGTERM, "\r\nQuitting: received SIGTERM\r\n"},
                          {SIGINT, "\r\nQuitting: received SIGINT\r\n"}};
    std::vector<std::unique_ptr<Program>> runs;
    for (const Case& c : cases) {
        runs.push_back(ready());
        ::kill(runs.back()->pid(), c.sig);
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Exit e = runs[i]->wait();
        EXPECT_EQ(e.code, 0) << cases[i].sig << "\n" << runs[i]->output();
        EXPECT_NE(instr(runs[i]->log(), cases[i].logged), 0) << runs[i]->log();
    }
}

TEST(Quitting, ASecondSignalEndsItAtOnce) {
    auto run = ready();
    // Both arrive while the program is stopped, so both are taken before the
    // frame loop can read the first.
    ::kill(run->pid(), SIGSTOP);
    ::kill(run->pid(), SIGTERM);
    ::kill(run->pid(), SIGINT);
    ::kill(run->pid(), SIGCONT);
    const Exit e = run->wait();
    EXPECT_TRUE(e.code == 128 + SIGINT || e.code == 128 + SIGTERM) << e.code << "\n" << run->output();
    EXPECT_EQ(instr(run->log(), "Quitting:"), 0) << run->log();
}

TEST(QuittingNoDisplay, SaysSoAndEnds) {
    Program p;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) p.unsetenv(name);
    const Exit e = p.run({"-nointro"});
    EXPECT_NE(e.code, 0) << p.output();
    EXPECT_NE(e.code, -1) << p.output(); // ended by itself
    EXPECT_NE(instr(p.output(), "no display found"), 0) << p.output();
}

} // namespace
} // namespace fw::testing
