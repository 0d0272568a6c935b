// Loading a large lit map as the program loads one, to its first frame: a
// 100 x 100 map with walls, rooms and lights (support/litmap.h) at the
// finest lighting (light 3, mapshadows 4), through `loadmap` (the file, the
// tiles, the lightmap and the tile refresh) and the first `drawgame` with a
// player in the middle of the map. The drawing layer runs in count-only
// mode, so the time is the program's own share without the renderer's.
// Goal: under 0.1 s.
// Run headless with SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl.
#include "app/scene.h"
#include "platform/gfx.h"
#include "support/litmap.h"
#include "support/scenesetup.h"
#include "world/freemap.h"
#include "world/mapfile.h"

#include "runfolderstart.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace fw;

void BM_LitMapLoadToFirstFrame(benchmark::State& state) {
    std::string error;
    if (!bench::startinrunfolder(3, 4, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "fwlitmapbenchXXXXXX").string();
    if (!::mkdtemp(tmpl.data()) || testing::writelitmap("lit100", tmpl + "/") != 1) {
        state.SkipWithError("the map cannot be written");
        return;
    }
    const std::string folder = tmpl + "/";
    gfx::test_countonly(true);
    for (auto _ : state) {
        state.PauseTiming();
        freemap();
        state.ResumeTiming();
        if (loadmap("lit100", folder) != 1) {
            state.SkipWithError(maperror.c_str());
            break;
        }
        testing::standin(mapwidth / 2, mapheight / 2, 135);
        gfx::cls();
        drawgame();
        gfx::flip();
    }
    gfx::test_countonly(false);
    freemap();
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_LitMapLoadToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
