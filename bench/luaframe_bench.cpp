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
//   os.clock;
// - LuaFrameProgram/sort: one `always` hook sorting 480,000 numbers;
// - LuaFrameProgram/image: a 1024 x 768 picture loaded by an `always` hook at
//   frame 60, which then sets its alpha and prints (the run fails without the
//   line in the log), then made and freed again every frame, loaded already;
// - LuaFrameProgram/heap: a heap of 1,000,000 tables, built before frame 50,
//   and one `always` hook spinning on Lua.
// The script marks frames 50 and 150 with files of its own folder, which the
// benchmark waits for; the program ends itself at frame 160.
#include "programrun.h"

#include "platform/pixmap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The run folder linked into a temporary one with the settings this
// benchmark wants, removed at the process's end; empty when it cannot be made.
std::string luaframefolder() {
    const std::string tmpl = fwbench::runfoldercopy("fwluaframe");
    if (tmpl.empty()) return "";
    std::error_code ec;
    fs::create_directories(fs::path(tmpl) / "sys/lua", ec);
    std::ofstream(tmpl + "/sys/autoexec.cfg", std::ios::app) << "debuglog 1\r\nlogstamp 0\r\nmp_luamap 0\r\n";
    // A picture as large as a screen's background, of pixels that deflate
    // packs poorly, as a photograph's.
    fw::Pixmap pm(1024, 768);
    std::mt19937 noise(1);
    for (uint32_t& px : pm.pixels) px = 0xFF000000u | (noise() & 0xFFFFFFu);
    if (!fw::savepng(pm, tmpl + "/gfx/luaframebig.png", 6)) return "";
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

const luaframecase luaframesort{"numbers = {} for i = 1, 480000 do numbers[i] = (i * 7919) % 480001 end\n"
                                "function sorting() if frames >= 50 then table.sort(numbers) end end\n"
                                "addhook('always', 'sorting')\n",
                                nullptr};
const luaframecase luaframeimage{
    "function picture() if frames < 60 then return end\n"
    "  local id = image('gfx/luaframebig.png', 320, 240, 2) imagealpha(id, 0.5)\n"
    "  if frames == 60 then print('picture ' .. tostring(id > 0) .. ' set') end\n"
    "  freeimage(id)\n"
    "end\n"
    "addhook('always', 'picture')\n",
    "picture true set"};
const luaframecase luaframeheap{"heap = {}\n"
                                "function grow() if #heap < 1000000 then for i = 1, 25000 do "
                                "heap[#heap + 1] = {} end end end\n"
                                "function spin() if frames < 50 then return end while true do end end\n"
                                "addhook('always', 'grow') addhook('always', 'spin', 1)\n",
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
        const std::vector<std::string> args = {"-nointro", "-map", "de_foundry", "-lua", "bench.lua", "-port",
                                               std::to_string(luaframeport())};
        const fwbench::Programrun r =
            fwbench::runprogram(program, folder, args, {"GALLIUM_NOOP=true", "FW_TEST_FRAMES=400"}, marks);
        if (!r.ok || r.markat.size() != marks.size()) {
            state.SkipWithError("the program did not end cleanly or marked no frames");
            return;
        }
        if (c->mustlog != nullptr && luaframelogs(folder).find(c->mustlog) == std::string::npos) {
            state.SkipWithError("the log lacks the script's line");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(r.markat[1] - r.markat[0]).count());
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
BENCHMARK_CAPTURE(LuaFrameProgram, sort, &luaframesort)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(LuaFrameProgram, image, &luaframeimage)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(LuaFrameProgram, heap, &luaframeheap)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
