// The scripts' frame budget in the real program: the program hosts
// de_foundry headless with a server script whose hooks spend every frame's
// budget from frame 50 on, and the benchmark times frames 50 to 150 on the
// wall's clock (what a player on the server sees). Goal: each case's 100
// frames under 8 s, on a loaded machine too.
// - LuaFrameProgram/sum: a timer adding up 300,000 numbers every 200 ms;
//   it must finish and print its sum (the run fails without the sum in the
//   log), and the frames keep their pace;
// - LuaFrameProgram/msg: one `always` hook looping on msg("x");
// - LuaFrameProgram/clock20: twenty `always` hooks, each spinning 200 ms on
//   os.clock.
// The script marks frames 50 and 150 with files of its own folder, which the
// benchmark waits for; the program ends itself at frame 160.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The run folder linked into a temporary one, its settings folder copied,
// removed at the process's end; empty when it cannot be made.
std::string luaframefolder() {
    std::string tmpl = (fs::temp_directory_path() / "fwluaframeXXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return "";
    static std::string made;
    made = tmpl;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(made, ec);
    });
    const fs::path from = FW_RUN_DIR;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(from, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = fs::relative(it->path(), from).generic_string();
        if (name == "ferrowind" || name == "sys/logs") {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        const fs::path dest = fs::path(tmpl) / name;
        if (it->is_directory())
            fs::create_directory(dest, ec);
        else if (name.rfind("sys/", 0) == 0)
            fs::copy_file(it->path(), dest, ec);
        else if (fs::create_hard_link(it->path(), dest, ec); ec)
            fs::copy_file(it->path(), dest, ec);
    }
    fs::create_directories(fs::path(tmpl) / "sys/lua", ec);
    std::ofstream(tmpl + "/sys/autoexec.cfg", std::ios::app) << "debuglog 1\r\nlogstamp 0\r\nmp_luamap 0\r\n";
    return ec ? "" : tmpl;
}

// Counts frames, marks frames 50 and 150 and ends the program at 160.
const char* const luaframecounter = "frames = 0\n"
                                    "function count()\n"
                                    "  frames = frames + 1\n"
                                    "  if frames == 50 or frames == 150 then\n"
                                    "    io.open('sys/lua/mark' .. frames, 'w'):close()\n"
                                    "  end\n"
                                    "  if frames == 160 then parse('quit') end\n"
                                    "end\n"
                                    "addhook('always', 'count', -10)\n";

struct luaframecase {
    const char* script;
    const char* mustlog; // a line the log must hold afterwards, or null
};

const luaframecase luaframesum{
    "function sum() local s = 0 for i = 1, 300000 do s = s + i end print('sum ' .. s) end\n"
    "timer(200, 'sum', '', 0)\n",
    "sum 45000150000"};
const luaframecase luaframemsg{
    "function spin() if frames < 50 then return end while true do msg('x') end end\n"
    "addhook('always', 'spin')\n",
    nullptr};
const luaframecase luaframeclock20{"function long() if frames < 50 then return end local t = os.clock() "
                                   "while os.clock() - t < 0.2 do end end\n"
                                   "for i = 1, 20 do _G['h' .. i] = long addhook('always', 'h' .. i) end\n",
                                   nullptr};

// A UDP port that was free a moment ago, at random below the system's range
// for sockets bound to port 0; 0 when none was found.
int luaframeport() {
    std::mt19937 pick(std::random_device{}());
    for (int tries = 0; tries < 50; ++tries) {
        const int port = 20000 + int(pick() % 10000);
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) return 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (free) return port;
    }
    return 0;
}

// The daily logs of the folder as one text.
std::string luaframelogs(const std::string& folder) {
    std::string all;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(folder) / "sys/logs", ec)) {
        std::ifstream in(e.path(), std::ios::binary);
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

void LuaFrameProgram(benchmark::State& state, const luaframecase* c) {
    static const std::string folder = luaframefolder();
    if (folder.empty()) {
        state.SkipWithError("the run folder cannot be copied");
        return;
    }
    std::ofstream(folder + "/sys/lua/bench.lua") << luaframecounter << c->script;
    const std::string program = std::string(FW_RUN_DIR) + "/ferrowind";
    const std::vector<std::string> marks = {"sys/lua/mark50", "sys/lua/mark150"};
    for (auto _ : state) {
        std::error_code ec;
        for (const std::string& m : marks) fs::remove(fs::path(folder) / m, ec);
        fs::remove_all(fs::path(folder) / "sys/logs", ec);
        const std::string port = std::to_string(luaframeport());
        std::vector<std::string> args = {program, "-nointro",  "-map",  "de_foundry",
                                         "-lua",  "bench.lua", "-port", port};
        std::vector<std::string> envs = {
            "SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=opengl",       "SDL_AUDIODRIVER=dummy",
            "LP_NUM_THREADS=0",          "MESA_SHADER_CACHE_DISABLE=true", "GALLIUM_NOOP=true",
            "FW_TEST_FRAMES=400"};
        const size_t ours = envs.size();
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('=') + 1);
            bool replaced = name == "TMP=" || name == "PROGRAMFILES=";
            for (size_t i = 0; i < ours; ++i) replaced = replaced || envs[i].rfind(name, 0) == 0;
            if (!replaced) envs.push_back(entry);
        }
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            if (::chdir(folder.c_str()) != 0 || null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 ||
                ::dup2(null, 2) < 0)
                ::_exit(126);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        if (pid < 0) {
            state.SkipWithError("the program cannot be started");
            return;
        }
        std::vector<std::chrono::steady_clock::time_point> at;
        int status = 0;
        for (;;) {
            const pid_t got = ::waitpid(pid, &status, WNOHANG);
            if (got == pid || (got < 0 && errno != EINTR)) break;
            if (at.size() < marks.size() && fs::exists(fs::path(folder) / marks[at.size()]))
                at.push_back(std::chrono::steady_clock::now());
            ::usleep(1000);
        }
        if (at.size() != marks.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end cleanly or marked no frames");
            return;
        }
        if (c->mustlog != nullptr && luaframelogs(folder).find(c->mustlog) == std::string::npos) {
            state.SkipWithError("the log lacks the script's line");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(at[1] - at[0]).count());
    }
}

BENCHMARK_CAPTURE(LuaFrameProgram, sum, &luaframesum)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(LuaFrameProgram, msg, &luaframemsg)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(LuaFrameProgram, clock20, &luaframeclock20)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
