// Runs the real program from a run folder and collects what it printed.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fw {

struct RunResult {
    int exitcode = -1;  // -1 when it did not end by itself in time or was killed by a signal
    std::string output; // standard output and standard error together
};

// Runs the program with the arguments in `rundir` (the build's run folder by
// default), with extra environment variables set, and waits for it to end; a
// run longer than `timeoutms` is killed.
RunResult runprogram(const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& env = {},
                     const std::string& rundir = FW_RUN_DIR, int timeoutms = 60000);

// A program started in the background: its process id (-1 when it could not
// be started) and the read end of its output.
struct StartedProgram {
    int pid = -1;
    int output = -1;
};

// Starts the program as runprogram does, without waiting. Variables in `env`
// replace inherited ones of the same name; those named in `unset` are left out.
StartedProgram startprogram(const std::vector<std::string>& args,
                            const std::vector<std::pair<std::string, std::string>>& env = {},
                            const std::vector<std::string>& unset = {},
                            const std::string& rundir = FW_RUN_DIR);
// Waits for a started program to end, killing it after `timeoutms`, and
// collects its output.
RunResult waitprogram(StartedProgram& program, int timeoutms = 60000);

} // namespace fw
