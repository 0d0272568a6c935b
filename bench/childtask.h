// Tasks that a benchmark runs in a fresh process of the benchmark program, to
// measure what one operation costs in memory without what the benchmark
// process already holds or has kept from earlier runs.
//
// A task is registered by name; childpeak starts the program again as
// "fw_bench --fw-child=NAME ARG" in the current folder and returns the
// child's peak resident size. The program's main runs the task when it sees
// that argument and ends with its result.
#pragma once

#include <functional>
#include <string>

namespace fwbench {

// Registers a task; returns true so that a namespace-scope variable can
// register at start-up. The task returns the child's exit status.
bool childtask(const std::string& name, std::function<int(const std::string& arg)> task);

// The peak resident size in bytes of a fresh process that runs the task, or
// a negative value when it could not run or did not end with status 0.
double childpeak(const std::string& name, const std::string& arg = "");

// For main: when the arguments ask for a task, runs it, sets `status` and
// returns true.
bool runchildtask(int argc, char** argv, int& status);

} // namespace fwbench
