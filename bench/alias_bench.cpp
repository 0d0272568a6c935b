// Aliases: defining N of them, and running one line that calls each of N
// aliases once. Both should grow linearly with N; the complexity fit that
// Google Benchmark prints after each family says how they do.
#include "core/binds.h"
#include "core/command.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A script that does next to nothing: sets a held-action flag.
const std::string script = "attack";

void BM_DefineAliases(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back("alias a" + std::to_string(i) + " " + script);
    for (auto _ : state) {
        state.PauseTiming();
        fw::aliaslist.clear();
        state.ResumeTiming();
        for (const std::string& line : lines) fw::parsecmd(line);
    }
    fw::aliaslist.clear();
    state.SetComplexityN(n);
}
BENCHMARK(BM_DefineAliases)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);

void BM_RunAliasLine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    fw::aliaslist.clear();
    std::string line;
    for (int i = 0; i < n; ++i) {
        std::string name = "a";
        name += std::to_string(i);
        fw::Talias::Create(name, script);
        line += name + ";";
    }
    for (auto _ : state) fw::parsecmd(line);
    fw::aliaslist.clear();
    fw::Tbind::cleardowns();
    state.SetComplexityN(n);
    state.counters["line_KiB"] = static_cast<double>(line.size()) / 1024.0;
}
BENCHMARK(BM_RunAliasLine)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);

} // namespace
