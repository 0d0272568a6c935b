// The join's HTTP downloader fetching a 20 MB file from lighttpd on
// loopback, one step a frame as the join dialog drives it: the bytes a
// frame takes (at most one block) and what a frame costs. Counters: bytes
// per frame, the mean and the largest step in microseconds (goal: none over
// 1,000). Needs /usr/sbin/lighttpd; the benchmark is skipped without it.
//
// The server browser with a full online list (4,096 entries, every one
// answered): `update` rebuilding the shown list under the ping sort
// (goal: under 2 ms), and one frame of the browser's requests over the
// in-memory network once the first requests went out spread by
// menu_svreqdelay (goal: under 0.2 ms).
#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/settings.h"
#include "net/udpcon.h"
#include "online/http.h"
#include "online/joinmenu.h"
#include "online/serverlist.h"
#include "platform/sock.h"
#include "support/memlink.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

extern char** environ;

namespace {

using namespace fw;
namespace fs = std::filesystem;

int freetcpport() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

void BM_HttpDownload20MB(benchmark::State& state) {
    if (!fs::exists("/usr/sbin/lighttpd")) {
        state.SkipWithError("no lighttpd");
        return;
    }
    std::string dir = (fs::temp_directory_path() / "fw_online_bench.XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string old = fs::current_path().string();
    fs::create_directories(dir + "/www");
    fs::create_directories(dir + "/run");
    {
        std::ofstream f(dir + "/www/big.png", std::ios::binary);
        std::string block(1 << 20, 'x');
        for (int i = 0; i < 20; ++i) f.write(block.data(), std::streamsize(block.size()));
    }
    const int port = freetcpport();
    {
        std::ofstream c(dir + "/lighttpd.conf");
        c << "server.document-root = \"" << dir << "/www\"\nserver.bind = \"127.0.0.1\"\nserver.port = " << port
          << "\nserver.errorlog = \"" << dir << "/error.log\"\n";
    }
    const std::string conf = dir + "/lighttpd.conf";
    const char* args[] = {"/usr/sbin/lighttpd", "-D", "-f", conf.c_str(), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = ::posix_spawn(&pid, args[0], &quiet, nullptr, const_cast<char**>(args), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        state.SkipWithError("lighttpd did not start");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    fs::current_path(dir + "/run");

    double frames = 0, bytes = 0, total = 0, largest = 0;
    for (auto _ : state) {
        resetprocess();
        fs::remove_all("gfx");
        Thttp::addjob("127.0.0.1:" + itos(port) + "/big.png", "gfx/big.png");
        clockms = 1000;
        // A frame a millisecond (the frame clock moves 20 ms): the loopback
        // has the next block ready long before, as a web server's would be
        // at 50 frames a second.
        while (!httpjobs.empty()) {
            const auto start = std::chrono::steady_clock::now();
            Thttp::get(100 << 20);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            total += us;
            largest = std::max(largest, us);
            frames += 1;
            clockms += 20;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::error_code ec;
        bytes += double(fs::file_size("gfx/big.png", ec));
        if (ec) {
            state.SkipWithError("the download failed");
            break;
        }
    }
    state.counters["bytes_per_frame"] = bytes / frames;
    state.counters["mean_step_us"] = total / frames;
    state.counters["largest_step_us"] = largest;
    resetprocess();
    fs::current_path(old);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    fs::remove_all(dir);
}
BENCHMARK(BM_HttpDownload20MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// A full online list whose servers all answered, with players, pings and
// names of every kind.
void fullonlinelist() {
    resetprocess();
    clockms = 100000;
    cfg::filter_online = 0;
    std::mt19937 rng(4096);
    auto& online = serverlist.lists[sl_online];
    for (uint32_t i = 0; i < svlmaxservers; ++i) {
        const Tsvref sv = Tsv::add(0x0B000000 + i, 36963, online, 1);
        sv->plmax = 1 + int(rng() % 32);
        sv->pl = int(rng() % uint32_t(sv->plmax + 1));
        sv->gotping = rng() % 10 != 0 ? 1 : 0;
        sv->ping = sv->gotping == 1 ? int(rng() % 400) : 0;
        sv->name = std::string("Server ").append(itos(int64_t(rng() % 100000)));
        sv->active = 1;
        sv->version = 1;
    }
}

void BM_BrowserUpdate4096(benchmark::State& state) {
    fullonlinelist();
    serverlist.sort = int(state.range(0));
    for (auto _ : state) {
        serverlist.update();
        benchmark::DoNotOptimize(serverlist.list.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(svlmaxservers));
    resetprocess();
}
BENCHMARK(BM_BrowserUpdate4096)->Arg(sls_ping)->Arg(sls_name)->Arg(sls_players)->Unit(benchmark::kMicrosecond);

// Frames 20 ms apart after the list arrived: each frame asks the entries
// that came due (menu_svreqdelay 30 ms apart, so one or two a frame).
void BM_BrowserRequestFrame4096(benchmark::State& state) {
    fullonlinelist();
    cfg::menu_svreqdelay = 30;
    testing::memnet net(4096);
    udpstream = net.link(sock::loopback, 50200);
    auto& online = serverlist.lists[sl_online];
    // The first requests of the list are spread from now on.
    for (const Tsvref& sv : online) sv->pingc = 0;
    frametime = 1;
    for (auto _ : state) {
        clockms += 20;
        svlrequests(online);
        state.PauseTiming();
        udpupdate();
        state.ResumeTiming();
    }
    udpstream.reset();
    resetprocess();
}
BENCHMARK(BM_BrowserRequestFrame4096)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
