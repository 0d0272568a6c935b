// The tests' call log: what the code under test did, as ordered lines.
//
// The tests' watches on the program's seams (support/sendwatch.h,
// support/explosionwatch.h, support/hookscript.h) note each call they see
// here as one line: its name and its arguments, separated by blanks
// ("sendtoplayer 2 F0 01 1"); texts go in as they are, numbers in the
// program's own formats (itos, ftos). A test reads and clears
// `calllog::lines`, one ordered record of everything a step did. Only the
// latest `calllog::maxlines` lines are kept, so a long game with watches on
// does not grow it without end.
//
// It lives in the header alone, so that every test program, fuzz target and
// benchmark that includes it has it without a source of its own to link.
#pragma once

#include "base/reset.h"
#include "base/text.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <type_traits>

namespace fw::calllog {

constexpr size_t maxlines = 4096;
inline std::deque<std::string> lines;
// Sees each noted line right after it is noted, so that a test can act on a
// call as the code's caller would (a hit that kicks).
inline std::function<void(const std::string& line)> watch;

inline std::string arg(const std::string& s) {
    return s;
}
inline std::string arg(const char* s) {
    return s;
}
template <class T> std::string arg(T v) requires std::is_arithmetic_v<T> {
    if constexpr (std::is_floating_point_v<T>)
        return ftos(static_cast<float>(v));
    else
        return itos(static_cast<int64_t>(v));
}

// Notes one call.
template <class... A> void note(const std::string& name, const A&... args) {
    std::string line = name;
    ((line += ' ', line += arg(args)), ...);
    if (lines.size() >= maxlines) lines.pop_front();
    lines.push_back(line);
    if (watch) watch(line);
}

// No calls noted and no watch, as at program start.
inline void reset() {
    clearvalues(lines, watch);
}
inline const resetat registeredreset(resetstage::process, reset);

} // namespace fw::calllog
