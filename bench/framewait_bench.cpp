// Frame end's wait for the rest of a 20 ms frame, in an idle menu with the
// game socket open: its CPU time per frame (the process's own, which the
// benchmark reports as CPU) and how late it ends (the counter "late_us").
// - FrameWait/once:1: as frame end waits, one wait until the deadline on the
//   game socket (`sys::waituntil` with `udpwait`), the network read before it;
// - FrameWait/once:0: the wait it replaced, written out here for the
//   comparison: a network read and a 1 ms sleep, again and again until the
//   deadline.
#include "app/reset.h"
#include "base/state.h"
#include "base/timer.h"
#include "net/netloop.h"
#include "net/udpcon.h"
#include "platform/sys.h"

#include <benchmark/benchmark.h>

namespace {

using namespace fw;

void BM_FrameWait(benchmark::State& state) {
    resetprocess();
    gamestate = gs_menu;
    initudp(0);
    const bool once = state.range(0) == 1;
    double late = 0;
    for (auto _ : state) {
        const int32_t start = sys::millisecs();
        const int32_t deadline = clockadd(start, 20);
        int32_t now = start;
        while (clocksub(now, start) < 20) {
            netmenu(0);
            if (once)
                sys::waituntil(deadline, udpwait);
            else
                sys::delay(1);
            now = sys::millisecs();
        }
        late += clocksub(now, deadline);
    }
    state.counters["late_us"] = benchmark::Counter(late * 1000, benchmark::Counter::kAvgIterations);
    resetprocess();
}
BENCHMARK(BM_FrameWait)
    ->Name("FrameWait")
    ->Arg(1)
    ->Arg(0)
    ->ArgNames({"once"})
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

} // namespace
