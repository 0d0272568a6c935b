// The tile path search: a bot's route across a 100 x 100 maze (findpath with
// jitter 5), the editor's length on the same maze (pathlen, maxwave 10000),
// and a frame's worth of move checks: 32 four-step pathspread calls, on the
// largest map and on a small one, where clearing the whole work grid per call
// would cost the most and the least.
#include "world/entities.h"
#include "world/map.h"
#include "world/path.h"
#include "world/tiles.h"

#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

namespace {

// A map of side x side tiles in the globals, all floor, nothing on it.
void openmap(int side) {
    fw::inittileclass();
    fw::Te::freeall();
    fw::mapwidth = fw::mapheight = side - 1;
    fw::makemapgrids();
    fw::maptile.fill(fw::mode_floor_dirt);
    fw::pathgridwritten();
}

// A maze of corridors one tile wide on the odd tiles, carved depth first from
// (1, 1) with a fixed seed, with a few walls knocked out so that routes meet.
void mazemap(int side) {
    openmap(side);
    fw::maptile.fill(fw::mode_wall);
    std::mt19937 rng(1234);
    std::vector<std::pair<int, int>> stack{{1, 1}};
    fw::maptile.at(1, 1) = fw::mode_floor_dirt;
    const int dx[4] = {0, -2, 2, 0}, dy[4] = {-2, 0, 0, 2};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        std::vector<int> ways;
        for (int k = 0; k < 4; ++k) {
            const int nx = x + dx[k], ny = y + dy[k];
            if (nx > 0 && ny > 0 && nx < side - 1 && ny < side - 1 && fw::maptile.at(nx, ny) == fw::mode_wall)
                ways.push_back(k);
        }
        if (ways.empty()) {
            stack.pop_back();
            continue;
        }
        const int k = ways[rng() % ways.size()];
        fw::maptile.at(x + dx[k] / 2, y + dy[k] / 2) = fw::mode_floor_dirt;
        fw::maptile.at(x + dx[k], y + dy[k]) = fw::mode_floor_dirt;
        stack.push_back({x + dx[k], y + dy[k]});
    }
    for (int i = 0; i < side * side / 50; ++i) {
        const int x = 1 + static_cast<int>(rng() % static_cast<unsigned>(side - 2));
        const int y = 1 + static_cast<int>(rng() % static_cast<unsigned>(side - 2));
        fw::maptile.at(x, y) = fw::mode_floor_dirt;
    }
}

// The maze's far corners, both on its corridors.
constexpr int mazeside = 100, mazefar = 97;

void BM_FindPath(benchmark::State& state) {
    mazemap(mazeside);
    for (auto _ : state) {
        auto path = fw::findpath(1, 1, mazefar, mazefar, 1, 0, 5, 0);
        benchmark::DoNotOptimize(path);
    }
    state.counters["nodes"] = static_cast<double>(fw::findpath(1, 1, mazefar, mazefar, 1, 0, 5, 0)->size());
}
BENCHMARK(BM_FindPath)->Unit(benchmark::kMicrosecond);

void BM_PathLen(benchmark::State& state) {
    mazemap(mazeside);
    for (auto _ : state) benchmark::DoNotOptimize(fw::pathlen(1, 1, mazefar, mazefar, 10000));
    state.counters["length"] = fw::pathlen(1, 1, mazefar, mazefar, 10000);
}
BENCHMARK(BM_PathLen)->Unit(benchmark::kMicrosecond);

// 32 jumps of two tiles across and two down, spread over the map.
void BM_PathSpread32(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    openmap(side);
    std::vector<std::pair<int, int>> from;
    for (int i = 0; i < 32; ++i) from.push_back({(i * 37) % (side - 3), (i * 23) % (side - 3)});
    for (auto _ : state)
        for (const auto& [x, y] : from) {
            auto path = fw::pathspread(x, y, x + 2, y + 2);
            benchmark::DoNotOptimize(path);
        }
}
BENCHMARK(BM_PathSpread32)->Arg(fw::maxmapindex + 1)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace
