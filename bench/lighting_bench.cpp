// Tile lighting: one light's calculation by radius and detail, a game frame
// with 32 moving flashlights and 20 fixed lights, the daylight shadows of a
// full-size map, the first lighting build of a process (start-up tables, a
// full-size map at the finest detail and its first frame), the start-up
// tables alone and the ray table, which the first light after start-up
// makes. The screen composition alone is the baseline the others can be
// compared with in the same run.
#include "world/lighting/smartlighting.h"

#include "app/reset.h"

#include <benchmark/benchmark.h>

#include <random>

namespace fw {
namespace {

// A 100 x 100 map, 40 % of it walls and obstacles, dark rooms over all of it.
void lightingmap(int ldiv, int sdiv, bool tiles) {
    if (!sl::raytableready()) SL_Startup();
    lighttiledetail = 1;
    TSmartLighting::SetDaylightTransparency(155);
    TSmartLighting::Initialize(100, 100, ldiv, sdiv);
    TSmartLighting::SetFrameSkipping(2);
    TSmartLighting::SetTileHeight(1, 25);
    TSmartLighting::SetTileHeight(2, 15);
    std::mt19937 rng(7);
    if (tiles)
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                if (rng() % 100 < 40) TSmartLighting::SetTile(x, y, rng() % 5 == 0 ? 2 : 1);
    TSmartLighting::CreateRoomBlock(0, 0, 100, 100, 64, {40, 40, 50}, 0, 0);
}

void BM_LightCalculate(benchmark::State& state) {
    const int radius = int(state.range(0)), ldiv = int(state.range(1));
    lightingmap(ldiv, 4, false);
    auto light =
        TSmartLighting::CreateLightSource(50 * 32 + 16, 50 * 32 + 16, radius, {255, 220, 180}, 0, 359);
    for (auto _ : state) light->Calculate();
    state.counters["cells"] = double(light->CPPObject->cellCount());
    TSmartLighting::RemoveAllObjects();
}
BENCHMARK(BM_LightCalculate)
    ->ArgsProduct({{50, 150, 300}, {2, 4, 8}})
    ->ArgNames({"radius", "lightdiv"})
    ->Unit(benchmark::kMicrosecond);

void BM_FrameMovingLights(benchmark::State& state) {
    const int ldiv = int(state.range(0));
    lightingmap(ldiv, 4, true);
    std::mt19937 rng(11);
    for (int i = 0; i < 20; ++i)
        TSmartLighting::CreateLightSource(int(40 * 32 + rng() % 640), int(40 * 32 + rng() % 480), 150,
                                          {255, 200, 120}, 0, 359);
    std::vector<std::shared_ptr<TLightSource>> players;
    std::vector<float> px, py, rot;
    for (int i = 0; i < 32; ++i) {
        players.push_back(TSmartLighting::CreateLightSource(-1000, -1000, 175, {255, 255, 200}, 0, 45));
        px.push_back(float(40 * 32 + rng() % 640));
        py.push_back(float(40 * 32 + rng() % 480));
        rot.push_back(float(rng() % 360));
    }
    int frame = 0;
    for (auto _ : state) {
        // Every player walks and turns a little each frame; the camera follows the first.
        for (int i = 0; i < 32; ++i) {
            rot[size_t(i)] += 3.0f;
            px[size_t(i)] += (i % 2 ? 1.5f : -1.5f) * ((frame / 100) % 2 ? 1.0f : -1.0f);
            py[size_t(i)] += 1.0f * ((frame / 80) % 2 ? 1.0f : -1.0f);
            const int r = int(rot[size_t(i)]) % 360;
            players[size_t(i)]->Move(int(px[size_t(i)]), int(py[size_t(i)]));
            players[size_t(i)]->SetAngle(r - 22, r + 23);
        }
        TSmartLighting::SetCamera(int(px[0]) - 320, int(py[0]) - 240);
        TSmartLighting::UpdateBuffer();
        ++frame;
    }
    TSmartLighting::RemoveAllObjects();
}
BENCHMARK(BM_FrameMovingLights)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->ArgNames({"lightdiv"})
    ->Unit(benchmark::kMillisecond);

void BM_DaylightShadowsOfAFullMap(benchmark::State& state) {
    const int sdiv = int(state.range(0));
    for (auto _ : state) {
        lightingmap(8, sdiv, true);
        TSmartLighting::UpdateDaylight();
    }
    TSmartLighting::RemoveAllObjects();
}
BENCHMARK(BM_DaylightShadowsOfAFullMap)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->ArgNames({"shadowdiv"})
    ->Unit(benchmark::kMillisecond);

void BM_BaselineComposeScreen(benchmark::State& state) {
    lightingmap(int(state.range(0)), 4, false);
    SL_SetCamera(40 * 32, 40 * 32);
    for (auto _ : state) SL_ComposeBuffer();
    TSmartLighting::RemoveAllObjects();
}
BENCHMARK(BM_BaselineComposeScreen)->Arg(2)->Arg(8)->ArgNames({"lightdiv"})->Unit(benchmark::kMicrosecond);

// The first frame's view: the tiles the map drawing asks images for.
void drawview(int camx, int camy) {
    TSmartLighting::SetCamera(camx, camy);
    TSmartLighting::UpdateBuffer();
    for (int x = camx / 32; x <= (camx + 640) / 32; ++x)
        for (int y = camy / 32; y <= (camy + 480) / 32; ++y) benchmark::DoNotOptimize(lighttileimg(x, y));
}

// What a map load does at the finest detail (light 3, mapshadows 4) on a
// 100 x 100 map with the default wall heights, as the first one in a
// process: the start-up tables too, then the first frame.
void BM_FirstLightingBuild(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        resetprocess();
        state.ResumeTiming();
        SL_Startup();
        lighttiledetail = 1;
        TSmartLighting::SetBufferFow(0);
        TSmartLighting::SetDaylightTransparency(155);
        TSmartLighting::Initialize(100, 100, 2, 1);
        TSmartLighting::SetFrameSkipping(2);
        TSmartLighting::SetTileHeight(1, 25);
        TSmartLighting::SetTileShade(1, 0);
        TSmartLighting::SetTileHeight(2, 15);
        TSmartLighting::SetTileShade(2, 0);
        std::mt19937 rng(5);
        const auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y) TSmartLighting::SetTile(x, y, in(1, 100) <= 30 ? in(1, 2) : 0);
        for (int i = 0; i < 32; ++i)
            TSmartLighting::CreateLightSource(-1000, -1000, 175, {255, 255, 200}, 0, 45)->SetState(0);
        for (int i = 0; i < 12; ++i)
            TSmartLighting::CreateRoomBlock(in(0, 80), in(0, 80), in(5, 20), in(5, 20), 64,
                                            {in(10, 60), in(10, 60), in(10, 60)}, 1, 0);
        for (int i = 0; i < 30; ++i)
            TSmartLighting::CreateLightSource(in(0, 3199), in(0, 3199), in(100, 300), {255, 230, 200}, 0,
                                              359);
        for (int i = 0; i < 6; ++i)
            TSmartLighting::CreateLightStripe(in(0, 90), in(0, 90), in(2, 8), in(2, 8), in(0, 3),
                                              {200, 200, 120});
        TSmartLighting::UpdateDaylight();
        drawview(40 * 32, 40 * 32);
    }
    resetprocess();
}
BENCHMARK(BM_FirstLightingBuild)->Unit(benchmark::kMillisecond);

// The start-up tables, built as at every start.
void BM_LightingStartupTables(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        sl::resetengine();
        state.ResumeTiming();
        SL_Startup();
    }
    resetprocess();
}
BENCHMARK(BM_LightingStartupTables)->Unit(benchmark::kMillisecond);

// The ray table, made once by the first light after start-up.
void BM_LightingRayTable(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        sl::resetengine();
        SL_Startup();
        state.ResumeTiming();
        sl::needraytable();
    }
    resetprocess();
}
BENCHMARK(BM_LightingRayTable)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fw
