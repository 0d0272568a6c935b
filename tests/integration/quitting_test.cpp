// The real program ends on SIGTERM and SIGINT as its quit command ends it,
// at once on a second signal, and says so and ends when there is no display.
#include "support/runprogram.h"

#include "core/tempfolder.h"
#include "core/text.h"
#include "platform/files.h"
#include "platform/sys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>

namespace fw {
namespace {

class Quitting : public testing::TempFolder {
  protected:
    struct Run {
        std::string sys; // its settings folder, whose logs/ gets its log
        StartedProgram program;
    };

    // Starts the program headless on a settings folder of its own, whose
    // autoexec.cfg logs "ready" once the program takes signals its own way.
    Run start(const std::string& name) {
        Run run;
        run.sys = dir + "/" + name;
        std::filesystem::copy(FW_RUN_DIR "/sys", run.sys, std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(run.sys + "/logs");
        put(name + "/autoexec.cfg", "debuglog 1\r\nlogstamp 0\r\necho ready\r\n");
        run.program = startprogram({"-sys", run.sys, "-nointro"});
        return run;
    }

    static std::string log(const Run& run) {
        std::vector<std::string> logs = files::listfolder(run.sys + "/logs");
        std::string text;
        if (logs.size() == 1) files::readfile(run.sys + "/logs/" + logs[0], text);
        return text;
    }

    // Waits, for a minute at most, until the program has logged "ready".
    static bool waitready(const Run& run) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < deadline) {
            if (instr(log(run), "\r\nready\r\n") != 0) return true;
            sys::delay(20);
        }
        return false;
    }
};

TEST_F(Quitting, ASignalEndsTheProgramAsQuitDoes) {
    struct Case {
        int sig;
        const char* logged;
    };
    const Case cases[] = {{SIGTERM, "\r\nQuitting: received SIGTERM\r\n"},
                          {SIGINT, "\r\nQuitting: received SIGINT\r\n"}};
    std::vector<Run> runs;
    for (const Case& c : cases) runs.push_back(start(itos(c.sig)));
    for (size_t i = 0; i < runs.size(); ++i) {
        ASSERT_GT(runs[i].program.pid, 0);
        EXPECT_TRUE(waitready(runs[i])) << cases[i].sig;
        kill(runs[i].program.pid, cases[i].sig);
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        RunResult r = waitprogram(runs[i].program);
        EXPECT_EQ(r.exitcode, 0) << cases[i].sig << "\n" << r.output;
        EXPECT_NE(instr(log(runs[i]), cases[i].logged), 0) << log(runs[i]);
    }
}

TEST_F(Quitting, ASecondSignalEndsItAtOnce) {
    Run run = start("twice");
    ASSERT_GT(run.program.pid, 0);
    EXPECT_TRUE(waitready(run));
    // Both arrive while the program is stopped, so both are taken before the
    // frame loop can read the first.
    kill(run.program.pid, SIGSTOP);
    kill(run.program.pid, SIGTERM);
    kill(run.program.pid, SIGINT);
    kill(run.program.pid, SIGCONT);
    RunResult r = waitprogram(run.program);
    EXPECT_TRUE(r.exitcode == 128 + SIGINT || r.exitcode == 128 + SIGTERM) << r.exitcode << "\n" << r.output;
    EXPECT_EQ(instr(log(run), "Quitting:"), 0) << log(run);
}

TEST(QuittingNoDisplay, SaysSoAndEnds) {
    StartedProgram program =
        startprogram({"-nointro"}, {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    RunResult r = waitprogram(program);
    EXPECT_NE(r.exitcode, 0) << r.output;
    EXPECT_NE(r.exitcode, -1) << r.output; // ended by itself
    EXPECT_NE(instr(r.output, "no display found"), 0) << r.output;
}

} // namespace
} // namespace fw
