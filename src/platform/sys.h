// System services: the millisecond clock, sleeping, the local date and time,
// the program's random generator, and (below) the desktop and file services.
#pragma once

#include <cstdint>
#include <string>

namespace fw::sys {

// Milliseconds since an arbitrary start, as a signed 32-bit value that wraps
// from 2147483647 to -2147483648 like the clock the game was designed on.
int32_t millisecs();
// Sleeps about the given number of milliseconds.
void delay(int ms);

// Local date as "DD Mon YYYY" (for example "07 Mar 2026") and time as "HH:MM:SS".
std::string currentdate();
std::string currenttime();

// The program's random generator. Integers include both bounds; decimals lie
// from the smaller bound up to, not including, the larger one.
void seedrnd(int32_t seed);
int32_t rand(int32_t lo, int32_t hi);
double rnd(double lo, double hi);

// Test seams: fix the clock to a value (or let it run again), so tests can
// check wrap-around and pacing without waiting for it. Not user features.
void test_setclock(int32_t value);
void test_releaseclock();

} // namespace fw::sys
