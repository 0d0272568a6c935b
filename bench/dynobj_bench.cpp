// Dynamic object ids among 5,000 live objects: the smallest free id as the
// registry gives it (goal: under 1 us), freeing an object and adding one
// that takes the freed id, and, as the baseline in the same run, the plain
// search that tests each candidate id against the whole list.
#include "game/dynobj.h"

#include <benchmark/benchmark.h>

namespace {

using fw::Tdo;

// n objects with ids 1..n+1 but for one gap three quarters of the way up.
int fill(int n) {
    Tdo::freeall();
    const int gap = n * 3 / 4;
    for (int id = 1; id <= n + 1; ++id)
        if (id != gap) Tdo::add(id, 0, 0, 0);
    return gap;
}

void BM_GetNextFreeId(benchmark::State& state) {
    const int gap = fill(int(state.range(0)));
    for (auto _ : state) {
        const int id = Tdo::getnextfreeid();
        if (id != gap) state.SkipWithError("wrong id");
        benchmark::DoNotOptimize(id);
    }
    Tdo::freeall();
}
BENCHMARK(BM_GetNextFreeId)->Arg(5000);

// Each round frees a different object and adds one, which takes that id.
// Freeing refreshes the tiles around the object, and that refresh walks
// every object to put their tile modes back: most of this time is that walk.
void BM_FreeAndAdd(benchmark::State& state) {
    const int n = int(state.range(0));
    Tdo::add(fill(n), 0, 0, 0); // no gap: each freed id is the smallest
    int next = 1;
    for (auto _ : state) {
        if (Tdo::get(next) == nullptr) next = next % n + 1;
        Tdo::free(next, -1);
        Tdo* o = Tdo::add(-1, 0, 0, 0);
        if (o == nullptr || o->id != next) state.SkipWithError("wrong id");
        next = next % n + 1;
    }
    Tdo::freeall();
}
BENCHMARK(BM_FreeAndAdd)->Arg(5000);

// The baseline: every candidate from 1 up tested against every live object.
void BM_ScanForFreeId(benchmark::State& state) {
    const int gap = fill(int(state.range(0)));
    for (auto _ : state) {
        int found = -1;
        for (int i = 1; i <= 65535 && found < 0; ++i) {
            bool used = false;
            fw::dolist.each([&](Tdo& o) {
                if (o.id == i) used = true;
                return !used;
            });
            if (!used) found = i;
        }
        if (found != gap) state.SkipWithError("wrong id");
    }
    Tdo::freeall();
}
BENCHMARK(BM_ScanForFreeId)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
