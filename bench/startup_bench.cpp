// The program as a whole process, started as the tests start it (headless,
// no shader cache, no intro) until its first frame, when FW_TEST_FRAMES=1
// ends it:
// - Startup/menu: start-up to the first menu frame (goal: under 0.15 s);
// - Startup/litmap100: start-up with "-map" on a 100 x 100 map with walls,
//   rooms and lights at the finest lighting (light 3, mapshadows 4) to the
//   first game frame.
// - Frames/menu: an idle main menu frame, the frame's wait included;
// - Frames/host31: a frame of the program hosting cs_harbor with the local
//   player and 31 bots in the teams (the shipped settings: light 1,
//   mapshadows 1). Goals with Mesa's software rasteriser (as the tests run):
//   the menu under 3 ms, the hosting frame under 8 ms.
// A frame's cost is the process's CPU time (all its threads, read from
// /proc) between two frames of one run, 250 frames apart and after the
// bots' arrival, over those frames: the test script dumps the state into a
// file at each, which the benchmark waits for. (Below a millisecond a frame
// is better timed by bench/framewait_bench.cpp.)
// Each is timed by the child's own CPU time (user and system, from wait4),
// which a busy machine disturbs far less than the clock on the wall; the wall
// time is the counter "wall_ms". The children run in a copy of the run folder
// made once per benchmark process.
//
// FW_BENCH_PROGRAMS="name=path,name=path" times other builds of the program
// instead of this build's, one benchmark per build, so that two builds can be
// compared in one run: add --benchmark_enable_random_interleaving=true and
// repetitions.
#include "programrun.h"
#include "support/litmap.h"
#include "world/entities.h"
#include "world/tiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The run folder linked into a temporary one (the settings folder copied,
// since the program writes there), removed at the process's end; empty when
// it cannot be made. `lit` adds the lit map and the lighting settings.
std::string runcopy(bool lit) {
    const std::string tmpl = fwbench::runfoldercopy("fwstartbench");
    if (tmpl.empty()) return "";
    if (lit) {
        char old[4096] = {};
        if (!::getcwd(old, sizeof old) || ::chdir(tmpl.c_str()) != 0) return "";
        fw::inittileclass();
        fw::initentitytypes();
        const int written = fw::testing::writelitmap("lit100", "maps/");
        fw::freemap();
        if (::chdir(old) != 0 || written != 1) return "";
        std::ofstream(tmpl + "/sys/autoexec.cfg", std::ios::app) << "light 3\r\nmapshadows 4\r\n";
    }
    return tmpl;
}

// Runs the program in `folder` to frame `frames` (the first by default),
// with the test script `script` when one is named, and waits for its end.
// With `marks` (files the script writes in the folder, in that order) the
// process's CPU time is read as each appears.
fwbench::Programrun runtoframe(const std::string& program, const std::string& folder,
                               const std::vector<std::string>& args, int frames = 1, const std::string& script = "",
                               const std::vector<std::string>& marks = {}) {
    std::vector<std::string> env = {"FW_TEST_FRAMES=" + std::to_string(frames)};
    if (!script.empty()) env.push_back("FW_TEST_SCRIPT=" + script);
    return fwbench::runprogram(program, folder, args, env, marks);
}

struct StartupCase {
    std::string program;
    bool lit;
};

void BM_Startup(benchmark::State& state, const StartupCase* c) {
    static std::string folders[2];
    const bool lit = c->lit;
    std::string& folder = folders[lit ? 1 : 0];
    if (folder.empty()) folder = runcopy(lit);
    if (folder.empty()) {
        state.SkipWithError("the run folder cannot be copied");
        return;
    }
    std::vector<std::string> args = {"-nointro"};
    if (lit) args.insert(args.end(), {"-map", "lit100"});
    // The first run writes the settings files the later ones find.
    if (!runtoframe(c->program, folder, args).ok) {
        state.SkipWithError("the program did not end cleanly");
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        const fwbench::Programrun r = runtoframe(c->program, folder, args);
        if (!r.ok) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
        state.SetIterationTime(r.cpu);
        wall += r.wall;
    }
    state.counters["wall_ms"] = benchmark::Counter(wall * 1000, benchmark::Counter::kAvgIterations);
}

struct Framecase {
    std::string program;
    bool host;
};

// The test script of a case, written into the folder: hosting, the local
// player joins a team and 31 bots are added; then, in either case, the
// state is dumped into the files "mark1" and "mark2" at frames `from` and
// `to`.
std::string framescript(const std::string& folder, bool host, int from, int to) {
    const std::string path = folder + (host ? "/host31.txt" : "/menu.txt");
    std::ofstream out(path);
    if (host) {
        out << "ingame\nteam 1 1\n";
        for (int i = 0; i < 31; ++i) out << "console bot_add\n";
    }
    out << "frame " << from << "\ndump mark1\nframe " << to << "\ndump mark2\n";
    return out ? path : "";
}

void BM_Frames(benchmark::State& state, const Framecase* c) {
    static std::string folder;
    if (folder.empty()) folder = runcopy(false);
    // The bots join within the first frames; 250 frames are timed after them.
    const int from = c->host ? 150 : 50, to = from + 250;
    const std::string script = folder.empty() ? "" : framescript(folder, c->host, from, to);
    if (script.empty()) {
        state.SkipWithError("the run folder cannot be copied");
        return;
    }
    std::vector<std::string> args = {"-nointro", "-offline"};
    if (c->host) args.insert(args.end(), {"-map", "cs_harbor", "-maxplayers", "32"});
    const std::vector<std::string> marks = {"mark1", "mark2"};
    for (auto _ : state) {
        for (const std::string& m : marks) fs::remove(fs::path(folder) / m);
        const fwbench::Programrun r = runtoframe(c->program, folder, args, to + 2, script, marks);
        if (!r.ok || r.markcpu.size() != 2 || r.markcpu[0] < 0 || r.markcpu[1] < 0) {
            state.SkipWithError("the program did not end cleanly or wrote no marks");
            return;
        }
        state.SetIterationTime(std::max(r.markcpu[1] - r.markcpu[0], 0.0) / double(to - from));
    }
}

std::vector<StartupCase> startupcases;
std::vector<Framecase> framecases;

const bool startupregistered = [] {
    std::vector<std::pair<std::string, std::string>> programs;
    if (const char* list = std::getenv("FW_BENCH_PROGRAMS")) {
        std::string all = list;
        for (size_t at = 0; at <= all.size();) {
            const size_t comma = std::min(all.find(',', at), all.size());
            const std::string item = all.substr(at, comma - at);
            if (const size_t eq = item.find('='); eq != std::string::npos)
                programs.emplace_back(item.substr(0, eq), item.substr(eq + 1));
            at = comma + 1;
        }
    }
    if (programs.empty()) programs.emplace_back("build", std::string(FW_RUN_DIR) + "/ferrowind");
    startupcases.reserve(programs.size() * 2);
    for (bool lit : {false, true})
        for (const auto& [name, path] : programs) {
            startupcases.push_back({path, lit});
            const std::string bm = std::string("Startup/") + (lit ? "litmap100/" : "menu/") + name;
            benchmark::RegisterBenchmark(bm.c_str(), BM_Startup, &startupcases.back())
                ->UseManualTime()
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
        }
    framecases.reserve(programs.size() * 2);
    for (bool host : {false, true})
        for (const auto& [name, path] : programs) {
            framecases.push_back({path, host});
            const std::string bm = std::string("Frames/") + (host ? "host31/" : "menu/") + name;
            benchmark::RegisterBenchmark(bm.c_str(), BM_Frames, &framecases.back())
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();

} // namespace
