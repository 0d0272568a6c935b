// Millisecond timers on the frame clock.
//
// A Ttimer holds one value on the `clockms` scale: the clock at set/reset
// plus an offset. Owners keep their timers in their own records and compare
// them with `clockms` themselves: elapsed = clocksub(clockms, time), and a
// deadline is reached once clocksub(clockms, time) >= 0. Every live timer is
// also registered in `timerlist`. All arithmetic on times wraps at 32 bits and
// is done in unsigned arithmetic, so it is always defined.
//
// When the signed 32-bit clock passes 2147483647 it steps back to
// -2147483648; the times stay on the same wrapping scale, so the wrapping
// differences above come out right across the step and no timer needs to be
// moved. Moving every time down by 2^31 - 1 there, as a correction for a
// clock that restarted from 0 would, puts each timer about 24.8 days in the
// future on this clock, and every interval flag of the frame would stop for
// that long. update() therefore only notes the clock.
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
    // Notes the frame's clock (timerlastclock); frame begin calls it once per
    // frame right after reading clockms. A backward step of the clock leaves
    // every time as it is (see above).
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
// Frees every timer and forgets the last clock, as at program start.
void resettimers();

// Whether a record's timer has run out, or will within `slack` ms; a record
// without the timer counts as run out.
bool timerdue(const std::shared_ptr<Ttimer>& t, int32_t slack);
// The record's timer set to run out in `ms`, made when the record has none.
void resettimer(std::shared_ptr<Ttimer>& t, int32_t ms);

// The clock `ms` milliseconds after `time`, and the milliseconds from
// `earlier` to `time`, both wrapping as the 32-bit clock does.
inline int32_t clockadd(int32_t time, int32_t ms) {
    return static_cast<int32_t>(static_cast<uint32_t>(time) + static_cast<uint32_t>(ms));
}
inline int32_t clocksub(int32_t time, int32_t earlier) {
    return static_cast<int32_t>(static_cast<uint32_t>(time) - static_cast<uint32_t>(earlier));
}

} // namespace fw
