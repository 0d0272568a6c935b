// Loading a large map: a 1001 x 1001 tile map with a few thousand entities,
// saved once into a temporary folder and loaded again and again.
#include "platform/files.h"
#include "platform/pixmap.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/tiles.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

struct bigmapfolder {
    std::filesystem::path dir;
    char old[4096] = {};
    bigmapfolder() {
        dir = std::filesystem::temp_directory_path() / "fwmapbench";
        std::filesystem::create_directories(dir / "maps");
        std::filesystem::create_directories(dir / "gfx/tiles");
        if (!::getcwd(old, sizeof old) || ::chdir(dir.c_str()) != 0) return;
        fw::inittileclass();
        fw::initentitytypes();
        fw::Pixmap pm(256, 128, 0xFF808080u);
        fw::savepng(pm, "gfx/tiles/bench.png", 1);
        fw::freemap();
        fw::loadtiles("bench.png");
        fw::mapwidth = fw::mapheight = fw::maxmapindex;
        fw::makemapgrids();
        for (int x = 0; x <= fw::mapwidth; ++x)
            for (int y = 0; y <= fw::mapheight; ++y)
                fw::mapframe.at(x, y) = static_cast<uint8_t>((x * 7 + y * 3) % 32);
        for (int i = 0; i < 5000; ++i) {
            fw::Te& e = fw::Te::add();
            e.typ = i % 2 ? fw::ent_info_botnode : fw::ent_env_light;
            e.x = (i * 37) % 1000;
            e.y = (i * 91) % 1000;
            e.strs[0] = "bench";
        }
        fw::savemap("big");
        fw::freemap();
    }
    ~bigmapfolder() {
        if (old[0]) (void)::chdir(old);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_LoadLargeMap(benchmark::State& state) {
    bigmapfolder folder;
    for (auto _ : state) {
        fw::freemap();
        benchmark::DoNotOptimize(fw::loadmap("big"));
    }
    fw::freemap();
}
BENCHMARK(BM_LoadLargeMap)->Unit(benchmark::kMillisecond);

} // namespace
