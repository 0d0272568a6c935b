// Millisecond timers on the frame clock.
//
// A Ttimer holds one value on the `clockms` scale: the clock at set/reset
// plus an offset. Owners keep their timers in their own records and compare
// them with `clockms` themselves (elapsed = clockms - time, or time as a
// deadline). Every live timer is also registered in `timerlist`, so that when
// the clock steps backwards (the signed 32-bit clock passing 2147483647)
// update() can correct all of them at once. All arithmetic on times wraps at
// 32 bits and is done in unsigned arithmetic, so it is always defined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace fw {

struct Ttimer {
    int32_t time = 0;

    // A new timer at clockms + offset, registered in timerlist.
    static std::shared_ptr<Ttimer> set(int32_t offset);
    // Takes the timer out of timerlist; it keeps its time. A null timer or
    // one already taken out is ignored.
    static void free(const std::shared_ptr<Ttimer>& timer);
    // Takes every timer out of timerlist.
    static void freeall();
    // The clock-step correction; frame begin calls it once per frame right
    // after reading clockms.
    static void update();

    // Sets time to clockms + offset; the timer stays registered (or not).
    void reset(int32_t offset);

    // Whether the timer is in timerlist.
    bool registered() const { return slot != npos; }

  private:
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t slot = npos; // index in timerlist while registered
    friend class Ttimerlist;
};

// The registry of live timers, which owns them. Only Ttimer's functions
// change it; the order of its entries carries no meaning.
class Ttimerlist {
  public:
    size_t size() const { return timers.size(); }
    bool empty() const { return timers.empty(); }
    auto begin() const { return timers.cbegin(); }
    auto end() const { return timers.cend(); }

  private:
    friend struct Ttimer;
    void add(const std::shared_ptr<Ttimer>& t);
    void remove(Ttimer* t);
    void clear();
    std::vector<std::shared_ptr<Ttimer>> timers;
};

extern Ttimerlist timerlist;
// The clockms seen by the previous update(); starts at 0.
extern int32_t timerlastclock;

// a + b and a - b on the 32-bit clock, wrapping.
inline int32_t clockadd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t clocksub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

} // namespace fw
