// The script layer's cost in a hosting frame.
//
// LuaHookFrame: one frame's hooks with a script attached: 32 moving players
// each raise `move` (the script keeps their positions in a table), then the
// `always` and `ms100` hooks run (one counts frames, the other sums the
// positions). The baseline is the same frame with the hooks off, where each
// event costs the in-use test alone. Goal: under 0.1 ms a frame.
// LuaPlayerQuery: `player(id, "x")` called from a script loop, per call, against
// the same loop calling `type(id)`, a plain C function. Goal: under 1 us.
// LuaBudgetedLoop: a tight Lua loop run as an entry call (with the budget's count
// hook) against the same loop in a plain state without the hook. Goal: the
// hook adds under 5%.
// LuaLibraryCall: `math.abs(i)` called from a script loop, per call, as an
// entry call (each call's wrapper looks at the budget's clock) against
// LuaLibraryCallPlain, the same loop in a plain state. Goal: the look adds
// under 0.1 us a call.
// LuaBotFrameCharged: the bot script's frame, the bot driver (`updatebots`)
// with the shipped bot script for the host's 31 bots on de_foundry (hosted
// in the program's start-up order, as the bots benchmark does, on a fixed
// clock moved on by a 20 ms frame each step), against LuaBotFrameUncharged,
// the same frame with the allocator's charge to the budget turned off.
// Goal: the charge adds under 5%.
#include "app/app.h"
#include "app/frame.h"
#include "app/reset.h"
#include "base/hooktable.h"
#include "base/state.h"
#include "core/command.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "gui/window.h"
#include "net/server.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "script/bots.h"
#include "script/lua.h"
#include "script/luastate.h"
#include "botstart.h"
#include "support/gamestartup.h"

#include <lua.hpp>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace fw;

void hoststate() {
    resetprocess();
    inithooknames();
    hosting = 1;
    gamestate = gs_game;
    luareset();
}

void hookframe(benchmark::State& state, bool hooked) {
    hoststate();
    luastring("pos = {} frames = 0 "
              "function move(id, x, y, walk) local p = pos[id] if not p then p = {} pos[id] = p end "
              "p.x = x p.y = y end "
              "function always() frames = frames + 1 end "
              "function ms100() local n = 0 for _, p in pairs(pos) do n = n + p.x + p.y end end",
              0, 0);
    if (hooked)
        luastring("addhook('move', 'move') addhook('always', 'always') addhook('ms100', 'ms100')", 0, 0);
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int id = 1; id <= 32; ++id)
            callhook("move", {id, 100 + id * 32 + step % 64, 200 + step % 32, 1});
        runhook(9);
        runhook(16);
    }
    state.SetItemsProcessed(state.iterations());
    resetprocess();
}

void LuaHookFrameOff(benchmark::State& state) {
    hookframe(state, false);
}
void LuaHookFrame(benchmark::State& state) {
    hookframe(state, true);
}
BENCHMARK(LuaHookFrameOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(LuaHookFrame)->Unit(benchmark::kMicrosecond);

constexpr int querycalls = 10000;

void queryloop(benchmark::State& state, const char* call) {
    hoststate();
    Tpl* p = Tpl::add(1);
    p->x = 100;
    const std::string loop =
        std::string("for i = 1, ") + std::to_string(querycalls) + " do local v = " + call + " end";
    for (auto _ : state) luastring(loop, 0, 0);
    state.SetItemsProcessed(state.iterations() * querycalls);
    resetprocess();
}

void LuaPlayerQueryBaseline(benchmark::State& state) {
    queryloop(state, "type(1)");
}
void LuaPlayerQuery(benchmark::State& state) {
    queryloop(state, "player(1, 'x')");
}
BENCHMARK(LuaPlayerQueryBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(LuaPlayerQuery)->Unit(benchmark::kMicrosecond);

// About 4 million instructions, well inside one entry's budget.
const char* tightloop = "local x = 0 for i = 1, 1000000 do x = x + i end";

void LuaPlainLoop(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    for (auto _ : state) {
        luaL_loadstring(L, tightloop);
        lua_pcall(L, 0, 0, 0);
    }
    lua_close(L);
}
void LuaBudgetedLoop(benchmark::State& state) {
    hoststate();
    for (auto _ : state) luastring(tightloop, 0, 0);
    resetprocess();
}
BENCHMARK(LuaPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaBudgetedLoop)->Unit(benchmark::kMillisecond);

constexpr int librarycalls = 100000;
const std::string libraryloop =
    "local abs = math.abs for i = 1, " + std::to_string(librarycalls) + " do local v = abs(i) end";

void LuaLibraryCallPlain(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    for (auto _ : state) {
        luaL_loadstring(L, libraryloop.c_str());
        lua_pcall(L, 0, 0, 0);
    }
    lua_close(L);
    state.SetItemsProcessed(state.iterations() * librarycalls);
}
void LuaLibraryCall(benchmark::State& state) {
    hoststate();
    for (auto _ : state) luastring(libraryloop, 0, 0);
    state.SetItemsProcessed(state.iterations() * librarycalls);
    resetprocess();
}
BENCHMARK(LuaLibraryCallPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(LuaLibraryCall)->Unit(benchmark::kMicrosecond);

// ---- The bot script's frame ---------------------------------------------

namespace fs = std::filesystem;

using bench::Scratch;

bool hostbots(std::string& error) {
    if (!bench::startup(error)) return false;
    cfg::sv_hostport[0] = 0;
    cfg::sv_map[0] = "de_foundry";
    cfg::sv_maxplayers[0] = 32;
    cfg::bot_count = 0;
    cfg::mp_autoteambalance[0] = 0;
    startserver();
    if (gamestate != gs_game) {
        error = "the server did not start";
        return false;
    }
    Tgui_win::closeall();
    for (int i = 0; i < 31; ++i) parsecmd(i < 15 ? "bot_add_t" : "bot_add_ct");
    for (int i = 0; i < 100; ++i) {
        sys::test_setclock(sys::millisecs() + 20);
        mainframe();
    }
    return true;
}

void botframe(benchmark::State& state, bool charged) {
    Scratch scratch;
    std::string error;
    if (!scratch.make() || !hostbots(error)) {
        state.SkipWithError(error.empty() ? "no scratch folder" : error.c_str());
        resetprocess();
        return;
    }
    luachargeallocations = charged;
    for (auto _ : state) {
        sys::test_setclock(sys::millisecs() + 20);
        clockms = sys::millisecs();
        updatebots();
    }
    state.SetItemsProcessed(state.iterations());
    resetprocess();
}

void LuaBotFrameUncharged(benchmark::State& state) {
    botframe(state, false);
}
void LuaBotFrameCharged(benchmark::State& state) {
    botframe(state, true);
}
BENCHMARK(LuaBotFrameUncharged)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(LuaBotFrameCharged)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
