// The memory the tile lighting takes for the largest map at its finest
// resolutions, with the tallest walls the settings allow, 50 lights all round
// and 32 flashlights, after the view has passed over the whole map (so that
// as many tile images are kept as ever are). The figure is what the
// lighting's own tables, objects and images hold (lightingmemory()); it must
// stay at 50 MB or under, and the run reports an error when it does not.
// Time is reported too but is not the point: the scene is built once per
// iteration.
#include "world/lighting/smartlighting.h"

#include <benchmark/benchmark.h>

#include <random>

namespace fw {
namespace {

constexpr size_t boundbytes = size_t(50) * 1000 * 1000;

void BM_LightingMemoryOfAFullMap(benchmark::State& state) {
    size_t total = 0, engine = 0;
    for (auto _ : state) {
        if (!sl::raytableready()) SL_Startup();
        lighttiledetail = 1;
        TSmartLighting::Initialize(100, 100, 2, 1);
        TSmartLighting::SetTileHeight(1, 300);
        std::mt19937 rng(12345);
        const auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                if (in(1, 100) <= 40) TSmartLighting::SetTile(x, y, in(1, 100) <= 80 ? 1 : 2);
        for (int i = 0; i < 20; ++i)
            TSmartLighting::CreateRoomBlock(in(0, 90), in(0, 90), in(2, 30), in(2, 30), 300,
                                            {in(0, 80), in(0, 80), in(0, 80)}, 1, 0);
        TSmartLighting::CreateRoomBlock(0, 0, 100, 100, 64, {20, 20, 20}, 0, 0);
        for (int i = 0; i < 50; ++i) {
            const int x = in(0, 99), y = in(0, 99);
            TSmartLighting::SetTile(x, y, 0);
            TSmartLighting::CreateLightSource(x * 32 + 16, y * 32 + 16, 300, {255, 255, 255}, 0, 359);
        }
        for (int i = 0; i < 32; ++i)
            TSmartLighting::CreateLightSource(in(0, 3199), in(0, 3199), 175, {255, 255, 200}, i * 10,
                                              i * 10 + 45);
        TSmartLighting::CalculateLightSources();
        TSmartLighting::UpdateDaylight();
        TSmartLighting::UpdateBuffer();
        // The view passes over the map, a screen at a time, and the drawing
        // asks for the images of the tiles in view.
        for (int cx = 0; cx < 3200; cx += 640)
            for (int cy = 0; cy < 3200; cy += 480) {
                TSmartLighting::SetCamera(cx, cy);
                TSmartLighting::UpdateBuffer();
                for (int x = cx / 32; x <= (cx + 640) / 32; ++x)
                    for (int y = cy / 32; y <= (cy + 480) / 32; ++y)
                        benchmark::DoNotOptimize(lighttileimg(x, y));
            }
        total = lightingmemory();
        engine = sl::memoryused();
        TSmartLighting::RemoveAllObjects();
    }
    state.counters["MB"] = double(total) / 1e6;
    state.counters["engine_MB"] = double(engine) / 1e6;
    if (total > boundbytes) state.SkipWithError("the lighting of a full map takes more than 50 MB");
}
BENCHMARK(BM_LightingMemoryOfAFullMap)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fw
