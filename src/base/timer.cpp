#include "base/timer.h"

#include "base/reset.h"
#include "base/state.h"

namespace fw {

Ttimerlist timerlist;
int32_t timerlastclock;

void Ttimerlist::add(const std::shared_ptr<Ttimer>& t) {
    t->slot = timers.size();
    timers.push_back(t);
}

void Ttimerlist::remove(Ttimer* t) {
    const size_t i = t->slot;
    if (i >= timers.size() || timers[i].get() != t) return;
    // Order carries no meaning, so the last entry fills the gap.
    if (i + 1 != timers.size()) {
        timers[i] = std::move(timers.back());
        timers[i]->slot = i;
    }
    timers.pop_back();
    t->slot = Ttimer::npos;
}

void Ttimerlist::clear() {
    for (auto& t : timers) t->slot = Ttimer::npos;
    timers.clear();
}

std::shared_ptr<Ttimer> Ttimer::set(int32_t offset) {
    auto t = std::make_shared<Ttimer>();
    t->time = clockadd(clockms, offset);
    timerlist.add(t);
    return t;
}

void Ttimer::free(const std::shared_ptr<Ttimer>& timer) {
    if (timer && timer->registered()) timerlist.remove(timer.get());
}

void Ttimer::freeall() {
    timerlist.clear();
}

void Ttimer::update() {
    // The clock steps backwards only when it wraps, and the times wrap with
    // it, so there is nothing to correct.
    timerlastclock = clockms;
}

void Ttimer::reset(int32_t offset) {
    time = clockadd(clockms, offset);
}

void resettimers() {
    Ttimer::freeall();
    clearvalues(timerlastclock);
}
const resetat registeredtimers(resetstage::engines, resettimers);

bool timerdue(const std::shared_ptr<Ttimer>& t, int32_t slack) {
    return !t || clocksub(clockms, t->time) >= -slack;
}

void resettimer(std::shared_ptr<Ttimer>& t, int32_t ms) {
    if (t)
        t->reset(ms);
    else
        t = Ttimer::set(ms);
}

} // namespace fw
