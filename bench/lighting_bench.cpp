// Tile lighting: one light's calculation by radius and detail, a game frame
// with 32 moving flashlights and 20 fixed lights, and the daylight shadows of
// a full-size map. The screen composition alone is the baseline the others
// can be compared with in the same run.
#include "world/lighting/smartlighting.h"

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

} // namespace
} // namespace fw
