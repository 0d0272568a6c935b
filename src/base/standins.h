// What the stand-ins of parts not built yet were asked to do.
//
// Code whose neighbours are still stand-ins can only be tested through what
// it asked of them. A stand-in that such a test needs notes each call here as
// one line: its name and its arguments, separated by blanks ("chatmsg 0 20 3
// 1 0"); texts go in as they are, numbers in the program's own formats (itos,
// ftos). Tests read and clear `standincalls`; real bodies note nothing. Only
// the latest `maxstandincalls` lines are kept, so a long game with stand-ins
// does not grow it without end.
#pragma once

#include "base/text.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <type_traits>

namespace fw {

constexpr size_t maxstandincalls = 4096;
extern std::deque<std::string> standincalls;
// Test seam, not a feature: sees each noted line right after it is noted, so
// a test can make a stand-in act as the real one would (a hit that kicks).
extern std::function<void(const std::string& line)> test_standinwatch;

inline std::string standinarg(const std::string& s) {
    return s;
}
inline std::string standinarg(const char* s) {
    return s;
}
template <class T> std::string standinarg(T v) requires std::is_arithmetic_v<T> {
    if constexpr (std::is_floating_point_v<T>)
        return ftos(static_cast<float>(v));
    else
        return itos(static_cast<int64_t>(v));
}

// Notes one call of a stand-in.
template <class... A> void notestandin(const std::string& name, const A&... args) {
    std::string line = name;
    ((line += ' ', line += standinarg(args)), ...);
    if (standincalls.size() >= maxstandincalls) standincalls.pop_front();
    standincalls.push_back(line);
    if (test_standinwatch) test_standinwatch(line);
}

// No calls noted, as at program start.
void resetstandincalls();

} // namespace fw
