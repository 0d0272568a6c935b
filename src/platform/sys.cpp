// The clock and the random generator are kept here so that every caller sees
// the same wrap-around and the same sequence for a seed.
#include "platform/sys.h"
#include "platform/resets.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <thread>
#include <utility>

namespace fw::sys {

namespace {
const auto clockstart = std::chrono::steady_clock::now();
bool clockfixed;
int32_t clockvalue;

// xorshift64*: small, fast and the same on every platform for a given seed.
// An unseeded generator starts from `rngstart`, and a seed is mixed into it.
constexpr uint64_t rngstart = 0x9E3779B97F4A7C15ull;
uint64_t rngstate = rngstart;
uint64_t nextrandom() {
    rngstate ^= rngstate >> 12;
    rngstate ^= rngstate << 25;
    rngstate ^= rngstate >> 27;
    return rngstate * 0x2545F4914F6CDD1Dull;
}

std::string fixeddate, fixedtime; // test seam; empty = the system clock

std::tm localnow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
} // namespace

int32_t millisecs() {
    if (clockfixed) return clockvalue;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clockstart)
                  .count();
    // Truncating to 32 bits through an unsigned type wraps without undefined behaviour.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms)));
}

void delay(int ms) {
    if (ms <= 0) return;
    if (clockfixed) {
        // A fixed clock moves only by the waits, so loops that wait on the
        // clock can be tested step by step.
        clockvalue = static_cast<int32_t>(static_cast<uint32_t>(clockvalue) + static_cast<uint32_t>(ms));
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void waituntil(int32_t deadline, const std::function<bool(int ms)>& wake) {
    if (clockfixed) {
        if (static_cast<int32_t>(static_cast<uint32_t>(deadline) - static_cast<uint32_t>(clockvalue)) > 0)
            delay(1);
        return;
    }
    // The instant millisecs() first reads `deadline`: the clock's whole
    // milliseconds now, plus what is left to the deadline on the wrapping
    // clock, from the clock's start. Waiting for that instant rather than for
    // a count of whole milliseconds ends the wait on time, not up to a
    // millisecond late.
    const auto now = std::chrono::steady_clock::now();
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - clockstart).count();
    const int32_t left = static_cast<int32_t>(static_cast<uint32_t>(deadline) -
                                              static_cast<uint32_t>(static_cast<uint64_t>(elapsed)));
    if (left <= 0) return;
    const auto until = clockstart + std::chrono::milliseconds(elapsed + left);
    if (wake) {
        // The input is watched for the whole milliseconds left; the rest is slept.
        const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        if (whole > 0 && wake(static_cast<int>(std::min<int64_t>(whole, INT32_MAX)))) return;
    }
    std::this_thread::sleep_until(until);
}

std::string currentdate() {
    if (!fixeddate.empty()) return fixeddate;
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm = localnow();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d %s %04d", tm.tm_mday, months[tm.tm_mon % 12], tm.tm_year + 1900);
    return buf;
}

std::string currenttime() {
    if (!fixedtime.empty()) return fixedtime;
    std::tm tm = localnow();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

void seedrnd(int32_t seed) {
    rngstate = rngstart ^ static_cast<uint64_t>(static_cast<uint32_t>(seed));
    if (rngstate == 0) rngstate = 1;
    for (int i = 0; i < 4; ++i) nextrandom();
}

int32_t rand(int32_t lo, int32_t hi) {
    if (lo > hi) std::swap(lo, hi);
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int32_t>(lo + static_cast<int64_t>(nextrandom() % span));
}

double rnd(double lo, double hi) {
    if (lo > hi) std::swap(lo, hi);
    double unit = static_cast<double>(nextrandom() >> 11) * (1.0 / 9007199254740992.0); // [0, 1)
    double v = lo + (hi - lo) * unit;
    return v < hi ? v : lo; // guard the rounding case that would reach hi
}

void test_setclock(int32_t value) {
    clockfixed = true;
    clockvalue = value;
}

void test_releaseclock() { clockfixed = false; }

void test_setdatetime(const std::string& date, const std::string& time) {
    fixeddate = date;
    fixedtime = time;
}

void test_reset() {
    clockfixed = false;
    clockvalue = 0;
    rngstate = rngstart;
    fixeddate.clear();
    fixedtime.clear();
    test_setlauncher(nullptr);
    test_resetstopsignals();
}
const resetat registeredsys(resetstage::platform, test_reset);

} // namespace fw::sys
