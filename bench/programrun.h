// The program as a whole process, for the benchmarks that time it: a copy of
// the run folder to run it in, and one run of it, started as the tests start
// it (headless, Mesa on the benchmark's thread without a shader cache).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace fwbench {

// A new temporary folder named from `prefix` with the run folder linked into
// it (the media hard-linked, the settings folder copied, since the program
// writes there; neither the program nor its logs), removed when the process
// ends; "" when it cannot be made.
std::string runfoldercopy(const std::string& prefix);

struct Programrun {
    bool ok = false;  // the program ended by itself with status 0
    double cpu = 0;   // its CPU time (user and system, from wait4), in seconds
    double wall = 0;  // from its start to its end, in seconds
    // For each mark file, in order: the process's CPU time when it appeared
    // (negative when /proc could not tell) and the moment it appeared.
    std::vector<double> markcpu;
    std::vector<std::chrono::steady_clock::time_point> markat;
};

// Runs `program` with `args` in `folder` with the headless environment, `env`
// ("NAME=value" entries that replace the environment's own) and the rest of
// the environment, its output thrown away, and waits for its end. With
// `marks` (files the run writes in the folder, in that order) it notes when
// each appears.
Programrun runprogram(const std::string& program, const std::string& folder, const std::vector<std::string>& args,
                      const std::vector<std::string>& env, const std::vector<std::string>& marks = {});

} // namespace fwbench
