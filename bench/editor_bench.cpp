// The editor's map work: a flood fill over the largest map (every tile in
// one region, then one refresh of the whole map; goal under 100 ms), and the
// trigger-link lines of 5,000 named and triggering entities (goal under
// 10 ms).
#include "app/reset.h"
#include "base/text.h"
#include "editor/editor.h"
#include "editor/fill.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/maprefresh.h"
#include "world/tiles.h"

#include <benchmark/benchmark.h>

namespace {

// The largest map, every tile frame 0, and a brush of frame 1.
void largestmap() {
    fw::resetprocess();
    fw::inittileclass();
    fw::finishtileclass2();
    fw::tilecount = 1;
    fw::tilemode = {fw::mode_floor_dirt, fw::mode_floor_metal};
    fw::mapwidth = fw::maxmapindex - 1;
    fw::mapheight = fw::maxmapindex - 1;
    fw::makemapgrids();
    fw::refreshtiles(1, 1, 1);
    fw::sbtilelist = fw::Tgui_tilelist::Create(nullptr, 0, 0, 5, 15);
}

void BM_FillLargestMap(benchmark::State& state) {
    largestmap();
    uint8_t frame = 0;
    for (auto _ : state) {
        // Each fill paints over the last one's region.
        fw::sbtilelist->sel = frame == 0 ? 1 : 0;
        fw::edfill(500, 500);
        frame = fw::mapframe.at(0, 0);
    }
    state.counters["tiles"] = double(fw::mapframe.data().size());
    fw::resetprocess();
}
BENCHMARK(BM_FillLargestMap)->Unit(benchmark::kMillisecond);

// Each entity triggers the next two by name (numbers); every tenth name is shared.
void BM_TriggerLines(benchmark::State& state) {
    fw::resetprocess();
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        fw::Te& e = fw::Te::add();
        e.x = i % 100;
        e.y = i / 100;
        e.name = fw::itos(i % 10 == 0 ? 0 : i);
        e.trigger = fw::itos(i + 1);
        e.trigger += ',';
        e.trigger += fw::itos(i + 2);
    }
    for (auto _ : state) fw::Ted_tr::update();
    state.counters["lines"] = double(fw::Ted_tr::lines().size());
    fw::resetprocess();
}
BENCHMARK(BM_TriggerLines)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
