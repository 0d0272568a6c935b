// The bots' cost on a hosting frame, and the whole hosting frame with them.
//
// Every case hosts a map in the program's start-up order as the server
// options' start button does (shipped settings, the shipped bot script),
// with a fixed clock and seed, and runs the program's own frame (frame
// begin, the game frame, frame end) at the 20 ms step with the renderer's
// calls only counted (`gfx::test_countonly`). Frame end's idle wait is left
// out: the clock is moved on by 20 ms before it, so it finds the frame's
// time used up. The game frame names its steps (`framestep`), and the
// network pass reports its end; the time between two of them belongs to the
// first, so each part of the frame is timed where it runs.
//
// Bots32/<map>: the host and 31 bots, 16 against 16, on de_foundry and on a
// generated 100 x 100 map, over 3,000 frames. `us_per_frame` is the mean
// cost of the bot driver's step (`updatebots` with everything the script
// calls), `worst_us` its dearest frame. Goal: under 300 us, the worst under
// 2 ms. `cpu_us_per_frame` and `worst_cpu_us` are the same in this thread's
// processor time, which a busy machine spoils less: on a shared machine
// judge the worst frame by them, over a few repetitions.
//
// HostFrame32: the host and 31 bots on the generated map with 200 built
// objects, 50 lights and 5,000 particles (what fades is made anew outside
// the timing, and so are the buildings when a team wiped out has started a
// new round without them; `n_objects` is their mean). `us_per_frame` is the
// whole frame (goal: under 1 ms), and the parts are beside it: players,
// items, objects, projectiles, bots, lua (frame begin: input, windows, the
// Lua hooks and timers; the bot script's Lua is in bots), entities,
// particles, lighting, network (the moves sent, the server services and the
// network pass) and rest (map, fog, HUD, the round clock, binds). `cpu_us_per_frame`, `worst_cpu_us` and `bots_cpu`
// are the frame's and the bot driver's processor time.
//
// BotsMemory: only with FW_BOTS_MEMORY_MINUTES set (bench/bots_memory.sh):
// HostFrame32's game for that many minutes of simulated time, the resident
// memory at its start and end.
#include "app/app.h"
#include "app/frame.h"
#include "app/gameframe.h"
#include "app/reset.h"
#include "base/state.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/console.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/itemmedia.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "gui/menuwindows.h"
#include "gui/window.h"
#include "hud/gamewindows.h"
#include "net/server.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "script/bots.h"
#include "script/lua.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/lighting/slengine.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/particles.h"
#include "world/tiles.h"

#include "botstart.h"
#include "support/gamestartup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using steady = std::chrono::steady_clock;

constexpr const char* genmap = "bench_gen100";
constexpr int framems = 20;
using bench::botscript;
using bench::Scratch;
using bench::startup;

// ---- The generated map --------------------------------------------------------

void entity(int typ, int x, int y) {
    Te& e = Te::add();
    e.typ = typ;
    e.x = x;
    e.y = y;
}

bool pillar(int x, int y) {
    return x % 10 >= 4 && x % 10 <= 6 && y % 10 >= 4 && y % 10 <= 6;
}

// A 100 x 100 map in de_foundry's tileset: walls round the edge and a 3 x 3
// pillar in every 10 x 10 block, so that routes bend; 16 spawn points a
// side at the west and east ends, a bot node every 10 tiles, and 50 lights.
bool writegenmap(std::string& error) {
    freemap();
    if (loadmap("de_foundry") != 1) {
        error = "no de_foundry";
        return false;
    }
    int floor = -1, wall = -1;
    for (int f = 0; f < int(tilemode.size()); ++f) {
        const int m = int(tilemode[size_t(f)]);
        if (wall < 0 && m == mode_wall) wall = f;
        if (floor < 0 && m >= mode_floor_dirt && m <= mode_floor_wood) floor = f;
    }
    if (floor < 0 || wall < 0) {
        error = "de_foundry's tileset has no floor or wall";
        return false;
    }
    Te::freeall();
    mapwidth = mapheight = 99;
    makemapgrids();
    for (int y = 0; y <= mapheight; ++y)
        for (int x = 0; x <= mapwidth; ++x) {
            const bool edge = x == 0 || y == 0 || x == mapwidth || y == mapheight;
            mapframe.at(x, y) = uint8_t(edge || pillar(x, y) ? wall : floor);
        }
    for (int i = 0; i < 16; ++i) {
        entity(ent_info_t, 1 + i % 2, 42 + i / 2);
        entity(ent_info_ct, 97 + i % 2, 42 + i / 2);
    }
    for (int y = 10; y <= 90; y += 10)
        for (int x = 10; x <= 90; x += 10) entity(ent_info_botnode, x, y);
    for (int i = 0; i < 50; ++i) {
        Te& e = Te::add();
        e.typ = ent_env_light;
        e.x = 3 + (i % 10) * 10;
        e.y = 3 + (i / 10) * 20;
        e.ints[0] = 160;
        e.ints[1] = 255;
        e.ints[2] = 210;
        e.ints[3] = 150;
    }
    const bool saved = savemap(genmap) == 1;
    freemap();
    if (!saved) error = "cannot write the generated map";
    return saved;
}

// ---- Hosting --------------------------------------------------------------------

// Hosts `map` with the host and 31 bots, 16 a side (the host plays on team
// 1), and lets the bots join and the round begin.
bool hostwithbots(const std::string& map, std::string& error) {
    cfg::sv_hostport[0] = 0; // a free port
    cfg::sv_map[0] = map;
    cfg::sv_maxplayers[0] = 32;
    cfg::bot_count = 0;
    cfg::mp_autoteambalance[0] = 0;
    startserver();
    if (gamestate != gs_game || localplayer == nullptr) {
        error = "the server did not start on " + map;
        return false;
    }
    Tgui_win::closeall();
    for (int i = 0; i < 31; ++i) cmd_bot_add(i < 15 ? 1 : 2, "");
    parsecmd("maket " + std::to_string(localplayer->id));
    for (int i = 0; i < 100; ++i) mainframe();
    if (countbots(0, 0) != 31) {
        error = "only " + std::to_string(countbots(0, 0)) + " bots joined";
        return false;
    }
    return true;
}

// ---- Timing the frame's parts -------------------------------------------------

enum part { players, items, objects, projectiles, bots, lua, entities, particles, lighting, network, rest, partcount };
constexpr const char* partnames[] = {"players",  "items",     "objects",  "projectiles", "bots", "lua",
                                     "entities", "particles", "lighting", "network",     "rest"};

part partof(const char* step) {
    auto is = [step](const char* name) { return std::strcmp(step, name) == 0; };
    auto starts = [step](const char* prefix) { return std::strncmp(step, prefix, std::strlen(prefix)) == 0; };
    if (is("updatebots")) return bots;
    if (starts("particles ")) return particles;
    if (starts("entities ")) return entities;
    if (starts("Tdo.")) return objects;
    if (starts("Tpro.")) return projectiles;
    if (is("Titem.draw")) return items;
    if (is("lightcamera") || is("lightbuffer")) return lighting;
    if (is("sendmoves") || is("vorxserver") || is("transferpump") || is("vorxlogin")) return network;
    for (const char* p : {"Tpl.draw", "Thostage.draw", "localaim", "localmove", "setcamera", "attackkey", "attack2",
                          "use", "bombplant", "bombevent", "specnext", "speccamera", "autobuy", "buy"})
        if (is(p)) return players;
    return rest;
}

// This thread's processor time in microseconds: unlike the clock on the
// wall it leaves out the time the thread waited for a processor, so a busy
// machine spoils it less (the worst frame above all).
double cpuus() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

struct Meter {
    std::array<double, partcount> us{}; // the frame's time by part
    double botscpu = 0;                 // the bot driver's processor time in the frame
    double framecpu = 0;                // the frame's processor time
    part now = rest;
    steady::time_point since;
    double botsince = 0;

    void to(part next) {
        const steady::time_point t = steady::now();
        us[size_t(now)] += std::chrono::duration<double, std::micro>(t - since).count();
        // Only the bot driver's step reads the processor time: a read costs
        // about as much as a small step.
        if (now == bots) botscpu += cpuus() - botsince;
        if (next == bots) botsince = cpuus();
        since = t;
        now = next;
    }
};
Meter meter;

void onstep(const char* step) {
    meter.to(partof(step));
}
void onnetpass(int mainpass) {
    // What follows frame end's network pass is the cursor and the flip.
    if (mainpass == 1) meter.to(rest);
}

// One frame of the program's main loop with its parts timed into `meter`;
// false when the game ended.
bool timedframe() {
    const int32_t start = sys::millisecs();
    meter.us.fill(0);
    meter.botscpu = 0;
    const double cpu = cpuus();
    meter.now = lua;
    meter.since = steady::now();
    framebegin();
    if (!gameframestate()) return false;
    gameframe();
    meter.to(network);
    // The frame's 20 ms are used up: frame end does not wait.
    sys::test_setclock(start + framems);
    frameend();
    meter.to(rest);
    meter.framecpu = cpuus() - cpu;
    return true;
}

void observe(bool on) {
    test_framestepobserver = on ? onstep : nullptr;
    test_netpassobserver = on ? onnetpass : nullptr;
}

// ---- The scene of HostFrame32 -----------------------------------------------

// 200 buildings of five kinds in nine columns between the pillars, the
// teams taking turns.
void buildobjects() {
    constexpr int types[] = {1, 3, 7, 8, 9}; // barricade, wall, dispenser, turret, supply
    for (int i = 0; i < 200; ++i) {
        const int tx = 8 + (i % 9) * 10, ty = 2 + (i / 9) * 4;
        parsecmd("spawnobject " + std::to_string(types[i % 5]) + " " + std::to_string(tx) + " " +
                 std::to_string(ty) + " 0 0 " + std::to_string(1 + i % 2) + " 0");
    }
}

// One particle of a fight's mix anywhere on the map.
void oneparticle(int i) {
    const int x = sys::rand(32, mapwidth * 32), y = sys::rand(32, mapheight * 32);
    switch (i % 8) {
    case 0: Tp::Create(3, float(x), float(y), -1)->sx = 0.6f; break; // smoke
    case 1: Tp::Create(29, float(x), float(y), -1)->sx = 0.3f; break;
    case 2: Tp::matp(i % 5, x, y, -1, 3); break;
    case 3: Tp::sprayblood(x, y, sys::rand(0, 359), -1, -1, -1); break;
    case 4: Tp::groundblood(x, y, -1, -1, -1); break;
    case 5: Tp::Create(10, float(x), float(y), -1)->frame = 0; break; // a scorch mark
    case 6: Tp::Create(7, float(x), float(y), -1); break;
    default: Tp::Create(24, float(x), float(y), -1); break;
    }
}

int madeparticles = 0;
void topupparticles(int n) {
    while (particlecount() < n) oneparticle(madeparticles++);
}

// Hosts the generated map with the 31 bots, the buildings, the lights on
// and the particles.
bool hostframescene(std::string& error) {
    if (!writegenmap(error)) return false;
    parsecmd("light 1");
    if (!hostwithbots(genmap, error)) return false;
    buildobjects();
    if (dolist.size() < 200) {
        error = "only " + std::to_string(dolist.size()) + " objects were built";
        return false;
    }
    madeparticles = 0;
    // A few frames settle what the scene's sudden making set off (the
    // buildings' first look round, 5,000 particles' first step).
    for (int i = 0; i < 50; ++i) {
        topupparticles(5000);
        mainframe();
    }
    topupparticles(5000);
    return true;
}

// ---- The benchmarks ---------------------------------------------------------------

void finish() {
    observe(false);
    gfx::test_countonly(false);
    sys::test_releaseclock();
    resetprocess();
}

// The timed frames of a run: the mean and the worst frame, in wall and in
// the thread's processor time (a busy machine stretches the wall time).
struct FrameTally {
    double total = 0, worst = 0, cpu = 0, worstcpu = 0;
    int64_t frames = 0;

    void add(double us, double cpuus) {
        total += us;
        worst = std::max(worst, us);
        cpu += cpuus;
        worstcpu = std::max(worstcpu, cpuus);
        ++frames;
    }
    double count() const { return frames > 0 ? double(frames) : 1.0; }
    void report(benchmark::State& state) const {
        state.counters["us_per_frame"] = total / count();
        state.counters["worst_us"] = worst;
        state.counters["cpu_us_per_frame"] = cpu / count();
        state.counters["worst_cpu_us"] = worstcpu;
    }
};

void BM_Bots32(benchmark::State& state, const char* map) {
    Scratch scratch;
    std::string error;
    if (!scratch.make()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    if (!startup(error) || (std::strcmp(map, genmap) == 0 && !writegenmap(error)) || !hostwithbots(map, error)) {
        state.SkipWithError(error.c_str());
        finish();
        return;
    }
    gfx::test_countonly(true);
    observe(true);
    FrameTally tally;
    for (auto _ : state) {
        for (int f = 0; f < 3000; ++f) {
            if (!timedframe()) {
                state.SkipWithError("the game ended");
                break;
            }
            tally.add(meter.us[bots], meter.botscpu);
        }
    }
    if (cfg::bot_freeze != 0) state.SkipWithError("the bots froze: the bot script failed");
    tally.report(state);
    state.counters["bots"] = countbots(0, 0);
    finish();
}
BENCHMARK_CAPTURE(BM_Bots32, de_foundry, "de_foundry")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Bots32, generated_100x100, genmap)->Iterations(1)->Unit(benchmark::kMillisecond);

// Starts the program in the scratch folder and hosts the hosting-frame
// scene with the renderer's calls skipped; false (the benchmark skipped with
// the reason) when that fails.
bool hostframestart(benchmark::State& state, Scratch& scratch) {
    std::string error;
    if (!scratch.make()) {
        state.SkipWithError("no scratch folder");
        return false;
    }
    if (!startup(error) || !hostframescene(error)) {
        state.SkipWithError(error.c_str());
        finish();
        return false;
    }
    gfx::test_countonly(true);
    return true;
}

void BM_HostFrame32(benchmark::State& state) {
    Scratch scratch;
    if (!hostframestart(state, scratch)) return;
    observe(true);
    std::array<double, partcount> sums{};
    FrameTally tally;
    double botscpu = 0, objects = 0;
    for (auto _ : state) {
        for (int f = 0; f < 3000; ++f) {
            // A round won by a team wiped out starts the next one without
            // the buildings: they are built again before the next timed
            // frame, so every frame has the scene the benchmark names.
            if (dolist.empty()) buildobjects();
            topupparticles(5000);
            if (!timedframe()) {
                state.SkipWithError("the game ended");
                break;
            }
            double all = 0;
            for (int p = 0; p < partcount; ++p) {
                sums[size_t(p)] += meter.us[size_t(p)];
                all += meter.us[size_t(p)];
            }
            tally.add(all, meter.framecpu);
            botscpu += meter.botscpu;
            objects += double(dolist.size());
        }
    }
    if (cfg::bot_freeze != 0) state.SkipWithError("the bots froze: the bot script failed");
    tally.report(state);
    const double n = tally.count();
    state.counters["bots_cpu"] = botscpu / n;
    for (int p = 0; p < partcount; ++p) state.counters[partnames[p]] = sums[size_t(p)] / n;
    state.counters["n_bots"] = countbots(0, 0);
    state.counters["n_objects"] = objects / n; // the mean over the timed frames
    state.counters["n_particles"] = particlecount();
    finish();
}
BENCHMARK(BM_HostFrame32)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Memory over a long game ------------------------------------------------------

double residentkb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

void BM_BotsMemory(benchmark::State& state, int minutes) {
    Scratch scratch;
    if (!hostframestart(state, scratch)) return;
    const int frames = minutes * 60 * 1000 / framems;
    double start = 0, half = 0, end = 0;
    for (auto _ : state) {
        // The first minute settles the pools and caches.
        for (int f = 0; f < frames; ++f) {
            if (f == 60 * 1000 / framems) start = residentkb();
            if (f == frames / 2) half = residentkb();
            topupparticles(5000);
            if (!timedframe()) {
                state.SkipWithError("the game ended");
                break;
            }
        }
        end = residentkb();
    }
    if (cfg::bot_freeze != 0) state.SkipWithError("the bots froze: the bot script failed");
    state.counters["rss_kb_start"] = start;
    state.counters["rss_kb_half"] = half;
    state.counters["rss_kb_end"] = end;
    state.counters["n_bots"] = countbots(0, 0);
    finish();
}

// Registered only when asked for: it takes minutes.
const bool memoryregistered = [] {
    const char* minutes = std::getenv("FW_BOTS_MEMORY_MINUTES");
    if (minutes == nullptr || std::atoi(minutes) <= 0) return false;
    benchmark::RegisterBenchmark("BotsMemory", BM_BotsMemory, std::atoi(minutes))
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    return true;
}();

} // namespace
} // namespace fw
