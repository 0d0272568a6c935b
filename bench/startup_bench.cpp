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
#include <iterator>
#include <sstream>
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
    std::vector<double> markcpu; // the CPU time when each mark file appeared
};

// A process's CPU time so far (all its threads, user and system), from
// /proc; negative when it cannot be read.
double cputime(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 13 && fields >> field;) ++i;
    double utime = 0, stime = 0;
    if (!(fields >> utime >> stime)) return -1;
    return (utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// Runs the program in `folder` to frame `frames` (the first by default),
// with the test script `script` when one is named, and waits for its end.
// With `marks` (files the script writes in the folder, in that order) the
// process's CPU time is read as each appears.
Run runprogram(const std::string& program, const std::string& folder, const std::vector<std::string>& args,
               int frames = 1, const std::string& script = "", const std::vector<std::string>& marks = {}) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envs;
    std::vector<std::string> headless = {"SDL_VIDEODRIVER=offscreen",      "SDL_RENDER_DRIVER=opengl",
                                         "SDL_AUDIODRIVER=dummy",          "LP_NUM_THREADS=0",
                                         "MESA_SHADER_CACHE_DISABLE=true", "FW_TEST_FRAMES=" + std::to_string(frames)};
    if (!script.empty()) headless.push_back("FW_TEST_SCRIPT=" + script);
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
    if (marks.empty()) {
        do {
            got = ::wait4(pid, &status, 0, &use);
        } while (got < 0 && errno == EINTR);
    } else {
        for (;;) {
            got = ::wait4(pid, &status, WNOHANG, &use);
            if (got != 0 && !(got < 0 && errno == EINTR)) break;
            if (r.markcpu.size() < marks.size() && fs::exists(fs::path(folder) / marks[r.markcpu.size()]))
                r.markcpu.push_back(cputime(pid));
            ::usleep(1000);
        }
    }
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
            double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    r.ok = got == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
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
        const Run r = runprogram(c->program, folder, args, to + 2, script, marks);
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
