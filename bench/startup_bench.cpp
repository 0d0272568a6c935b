// The program as a whole process, started as the tests start it (headless,
// no shader cache, no intro) until its first frame, when FW_TEST_FRAMES=1
// ends it:
// - Startup/menu: start-up to the first menu frame (goal: under 0.15 s);
// - Startup/litmap100: start-up with "-map" on a 100 x 100 map with walls,
//   rooms and lights at the finest lighting (light 3, mapshadows 4) to the
//   first game frame.
// (An idle frame's cost is bench/framewait_bench.cpp's: the difference of two
// whole runs is lost in their noise.)
// Each is timed by the child's own CPU time (user and system, from wait4),
// which a busy machine disturbs far less than the clock on the wall; the wall
// time is the counter "wall_ms". The children run in a copy of the run folder
// made once per benchmark process.
//
// FW_BENCH_PROGRAMS="name=path,name=path" times other builds of the program
// instead of this build's, one benchmark per build, so that two builds can be
// compared in one run: add --benchmark_enable_random_interleaving=true and
// repetitions.
#include "support/litmap.h"
#include "world/entities.h"
#include "world/tiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The run folder linked into a temporary one (the settings folder copied,
// since the program writes there), removed at the process's end; empty when
// it cannot be made. `lit` adds the lit map and the lighting settings.
std::string runcopy(bool lit) {
    std::string tmpl = (fs::temp_directory_path() / "fwstartbenchXXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return "";
    static std::vector<std::string> made;
    if (made.empty())
        std::atexit([] {
            for (const std::string& d : made) {
                std::error_code ec;
                fs::remove_all(d, ec);
            }
        });
    made.push_back(tmpl);
    const fs::path from = FW_RUN_DIR;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(from, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), from);
        const std::string name = rel.generic_string();
        if (name == "ferrowind" || name == "sys/logs") {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        const fs::path dest = fs::path(tmpl) / rel;
        if (it->is_directory())
            fs::create_directory(dest, ec);
        else if (name.rfind("sys/", 0) == 0)
            fs::copy_file(it->path(), dest, ec);
        else if (fs::create_hard_link(it->path(), dest, ec); ec)
            fs::copy_file(it->path(), dest, ec);
    }
    if (ec) return "";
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

struct Run {
    double cpu = 0, wall = 0;
    bool ok = false;
};

// Runs the program in `folder` to its first frame and waits for its end.
Run runprogram(const std::string& program, const std::string& folder, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envs;
    const std::vector<std::string> headless = {"SDL_VIDEODRIVER=offscreen",      "SDL_RENDER_DRIVER=opengl",
                                               "SDL_AUDIODRIVER=dummy",          "LP_NUM_THREADS=0",
                                               "MESA_SHADER_CACHE_DISABLE=true", "FW_TEST_FRAMES=1"};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = name == "TMP" || name == "PROGRAMFILES";
        for (const std::string& h : headless) replaced = replaced || h.rfind(name + "=", 0) == 0;
        if (!replaced) envs.push_back(entry);
    }
    envs.insert(envs.end(), headless.begin(), headless.end());
    std::vector<char*> cargv, cenvp;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (std::string& e : envs) cenvp.push_back(e.data());
    cenvp.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        if (::chdir(folder.c_str()) != 0 || null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 ||
            ::dup2(null, 2) < 0)
            ::_exit(126);
        ::execve(cargv[0], cargv.data(), cenvp.data());
        ::_exit(127);
    }
    Run r;
    if (pid < 0) return r;
    int status = 0;
    rusage use{};
    pid_t got;
    do {
        got = ::wait4(pid, &status, 0, &use);
    } while (got < 0 && errno == EINTR);
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
            double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    r.ok = got == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

struct Case {
    std::string program;
    bool lit;
};

void BM_Startup(benchmark::State& state, const Case* c) {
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
    if (!runprogram(c->program, folder, args).ok) {
        state.SkipWithError("the program did not end cleanly");
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        const Run r = runprogram(c->program, folder, args);
        if (!r.ok) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
        state.SetIterationTime(r.cpu);
        wall += r.wall;
    }
    state.counters["wall_ms"] = benchmark::Counter(wall * 1000, benchmark::Counter::kAvgIterations);
}

std::vector<Case> cases;

const bool registered = [] {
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
    cases.reserve(programs.size() * 2);
    for (bool lit : {false, true})
        for (const auto& [name, path] : programs) {
            cases.push_back({path, lit});
            const std::string bm = std::string("Startup/") + (lit ? "litmap100/" : "menu/") + name;
            benchmark::RegisterBenchmark(bm.c_str(), BM_Startup, &cases.back())
                ->UseManualTime()
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();

} // namespace
