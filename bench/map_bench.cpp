// Loading maps: a large map as the editor saves it, and the largest file the
// loader accepts (every tile with a colour record, the most entities a file
// may announce, and entity texts up to the file size limit), each loaded again
// and again from a temporary folder.
//
// Peak memory is measured on a fresh process that loads the map once: its
// peak resident size less that of one that loads nothing, so what the
// benchmark process holds (the file it wrote, grids kept from earlier loads)
// does not count.
#include "childtask.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/tiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// A temporary folder that is the working folder while the benchmark runs,
// with maps/ and a tileset of `tiles` 32 x 32 tiles in gfx/tiles/bench.png.
struct benchfolder {
    std::filesystem::path dir;
    char old[4096] = {};
    explicit benchfolder(int tiles) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fwmapbenchXXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        std::filesystem::create_directories(dir / "maps");
        std::filesystem::create_directories(dir / "gfx/tiles");
        if (!::getcwd(old, sizeof old) || ::chdir(dir.c_str()) != 0) std::abort();
        fw::inittileclass();
        fw::initentitytypes();
        const int columns = tiles < 16 ? tiles : 16;
        fw::Pixmap pm(columns * 32, (tiles + columns - 1) / columns * 32, 0xFF808080u);
        fw::savepng(pm, "gfx/tiles/bench.png", 1);
        fw::freemap();
        fw::loadtiles("bench.png");
    }
    ~benchfolder() {
        fw::freemap();
        fw::Te::freeall();
        fw::entlist_start.freeall();
        if (old[0]) (void)::chdir(old);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Fills the globals with a map of the largest size, frames spread over the tileset.
void largestgrid() {
    fw::mapwidth = fw::mapheight = fw::maxmapindex;
    fw::makemapgrids();
    for (int x = 0; x <= fw::mapwidth; ++x)
        for (int y = 0; y <= fw::mapheight; ++y)
            fw::mapframe.at(x, y) = static_cast<uint8_t>((x * 7 + y * 3) % (fw::tilecount + 1));
}

std::string i32(int32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// Child tasks: nothing, and loading a map of the working folder once.
const bool mapregistered = fwbench::childtask("idle", [](const std::string&) { return 0; }) &&
                        fwbench::childtask("loadmap", [](const std::string& name) {
                            fw::inittileclass();
                            fw::initentitytypes();
                            return fw::loadmap(name) == 1 ? 0 : 1;
                        });

// Times loading maps/NAME.map after freeing the map each time (the freeing
// not counted), then reports the peak memory of loading it in a fresh
// process, less that of a process that does nothing.
void loadagain(benchmark::State& state, const std::string& name) {
    fw::freemap();
    for (auto _ : state) {
        state.PauseTiming();
        fw::freemap();
        state.ResumeTiming();
        if (fw::loadmap(name) != 1) state.SkipWithError("the map did not load");
    }
    fw::freemap();
    const double idle = fwbench::childpeak("idle"), loading = fwbench::childpeak("loadmap", name);
    if (idle < 0 || loading < 0) state.SkipWithError("the child process failed");
    state.counters["peak_MiB"] = (loading - idle) / (1024.0 * 1024.0);
}

void BM_LoadLargeMap(benchmark::State& state) {
    benchfolder folder(32);
    largestgrid();
    for (int i = 0; i < 5000; ++i) {
        fw::Te& e = fw::Te::add();
        e.typ = i % 2 ? fw::ent_info_botnode : fw::ent_env_light;
        e.x = (i * 37) % 1000;
        e.y = (i * 91) % 1000;
        e.strs[0] = "bench";
    }
    fw::savemap("big");
    loadagain(state, "big");
}
BENCHMARK(BM_LoadLargeMap)->Unit(benchmark::kMillisecond);

// The largest map the loader takes: the editor's writer makes the grid with
// a colour record on every tile, then the entity count is raised to the
// loader's limit and entities are appended whose texts fill the file up to
// the size limit.
void BM_LoadLargestAcceptedMap(benchmark::State& state) {
    benchfolder folder(fw::maxtiles);
    largestgrid();
    for (auto& m : fw::mapmod.data()) m = fw::modkind_color;
    fw::savemap("largest");
    std::string bytes;
    fw::files::readfile("maps/largest.map", bytes);
    bytes.resize(bytes.size() - 4); // the entity count 0
    bytes += i32(fw::maxloadentities);
    const size_t room = fw::maxmapfilesize - bytes.size();
    const size_t each = room / fw::maxloadentities;
    for (int i = 0; i < fw::maxloadentities; ++i) {
        std::string e = "e";
        e += std::to_string(i) + "\r\n";
        e += static_cast<char>(i % 3 == 0 ? fw::ent_info_botnode : i % 3);
        e += i32((i * 37) % 1001) + i32((i * 91) % 1001) + "\r\n";
        for (int k = 0; k < 10; ++k) e += i32(k) + (k == 9 ? "" : "\r\n");
        // The last text takes what is left of this entity's share.
        e += std::string(each > e.size() + 2 ? each - e.size() - 2 : 0, 'x') + "\r\n";
        bytes += e;
    }
    fw::files::writefile("maps/largest.map", bytes);
    state.counters["file_MiB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    loadagain(state, "largest");
}
BENCHMARK(BM_LoadLargestAcceptedMap)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
