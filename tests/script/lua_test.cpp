// The server's Lua state: making and closing it, the entry call's budget and
// memory cap, the hook registry and its call order, the timers, the core API
// functions, the parse queue, nesting and resets asked while Lua runs.
//
// Scripts run in a real state made by luareset on a host; what they do is
// read from the console lines they print.
#include "app/reset.h"
#include "base/hooktable.h"
#include "base/state.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "net/server.h"
#include "net/udpcon.h"
#include "script/lua.h"
#include "script/luafns.h"
#include "script/luastate.h"
#include "support/calllog.h"
#include "support/chatnotes.h"
#include "support/hudqueues.h"
#include "support/sendwatch.h"
#include "support/tempfolder.h"
#include "world/freemap.h"
#include "world/mapfixture.h"

#include "scriptyard.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

class LuaFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        inithooknames();
        hosting = 1;
        gamestate = gs_game;
        luareset();
        ASSERT_NE(luastate, nullptr);
        cfg::debuglua = 0;
        conlines.clear();
    }
    void TearDown() override { resetprocess(); }

    // Runs script text as the console's `lua` does.
    static void lua(const std::string& text) { luastring(text, 0, -1); }
    // The console lines since the last call, without colour prefixes.
    static lines printed() {
        lines out;
        for (const std::string& l : conlines) out.push_back(nocolor(l));
        conlines.clear();
        return out;
    }
    static int stacktop() { return lua_gettop(luastate); }
};

// ---- The state ----------------------------------------------------------

using LuaState = LuaFixture;

TEST_F(LuaState, ANewStateHasTheApiFunctionsInTheirOrderAndNoHooksOrTimers) {
    lua("addhook('join', 'f') timer(10, 'f')");
    ASSERT_EQ(luahookcount, 1);
    ASSERT_EQ(luatimercount, 1);
    luareset();
    EXPECT_EQ(luahookcount, 0);
    EXPECT_EQ(luatimercount, 0);
    EXPECT_EQ(hookused[1], 0);
    EXPECT_TRUE(hooklist[1].empty());
    // `print` is ours: it takes exactly one text.
    lua("local n = 0 for _ in pairs(_G) do n = n + 1 end print(type(print) .. ' ' .. type(ai_debug))");
    EXPECT_EQ(printed(), (lines{"function function"}));
    lua("funcs()");
    const lines out = printed();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "----- List of LUA Funcs -----");
    // Every API function is listed (the global table yields them in its own order).
    for (const luafunction& f : luafunctions)
        EXPECT_NE(std::find(out.begin(), out.end(), std::string("function: '") + f.name + "'"), out.end())
            << f.name;
}

TEST_F(LuaState, WithoutHostingThereIsNoStateAndNothingRuns) {
    hosting = 0;
    luareset();
    EXPECT_EQ(luastate, nullptr);
    lua("print('x')");
    luafile("nothing.lua");
    EXPECT_TRUE(printed().empty());
    parsecmd("lua print('x')");
    EXPECT_EQ(printed(), (lines{"LUA ERROR: cannot run Lua script as client"}));
}

TEST_F(LuaState, ScriptErrorsArePrintedAsOneLineAndTheStackIsKept) {
    struct row {
        const char* script;
        lines want;
    };
    const row rows[] = {
        {"print('a' ..)", {"LUA ERROR: [string \"print('a' ..)\"]:1: unexpected symbol near ')'"}},
        {"error('boom')", {"LUA ERROR: [string \"error('boom')\"]:1: boom"}},
        {"error(42)", {"LUA ERROR: [string \"error(42)\"]:1: 42"}},
        {"error(42, 0)", {"LUA ERROR: 42"}},
        {"error({})", {"LUA ERROR: "}},
        {"print()",
         {"LUA ERROR: [string \"print()\"]:1: bad argument #1 to 'print' (string expected, got no value)"}},
        {"\x1bLua", {"LUA ERROR: attempt to load a binary chunk"}},
        {"print(1.5)", {"1.5"}},
    };
    const int top = stacktop();
    for (const row& r : rows) {
        lua(r.script);
        EXPECT_EQ(printed(), r.want) << r.script;
        EXPECT_EQ(stacktop(), top) << r.script;
    }
}

TEST_F(LuaState, TheConsoleCommandTakesAQuotedWordOrTheRestOfTheLine) {
    parsecmd("lua for i = 1, 2 do print(i) end; print('same script')");
    EXPECT_EQ(printed(), (lines{"1", "2", "same script"}));
    parsecmd("lua \"print('quoted')\"; echo after");
    EXPECT_EQ(printed(), (lines{"quoted", "after"}));
    // Remote control may run script text only when the program allows it.
    parsecmd("lua print('by rcon')", Cmdsrc::rcon);
    EXPECT_EQ(printed(), (lines{"LUA ERROR: cannot run Lua script via rcon"}));
    rconlua = 1;
    parsecmd("lua print('by rcon')", Cmdsrc::rcon);
    EXPECT_EQ(printed(), (lines{"by rcon"}));
}

TEST_F(LuaState, AFileRunsAndItsErrorsNameIt) {
    TempDir dir;
    const std::string good = dir.put("good.lua", "print('from file')\n");
    const std::string bad = dir.put("bad.lua", "\nerror('line two')\n");
    const std::string binary = dir.put("bin.lua", "\x1bLua\x51");
    luafile(good);
    luafile(bad);
    luafile(binary);
    luafile(dir.at("missing.lua"));
    EXPECT_EQ(printed(), (lines{"from file", "LUA ERROR: " + bad + ":2: line two",
                                "LUA ERROR: attempt to load a binary chunk",
                                "LUA ERROR: cannot open " + dir.at("missing.lua")}));
}

// ---- The budget and the memory cap ---------------------------------------

using LuaBudget = LuaFixture;

// The frame's line naming the call that its budget ended ("hook 'always'
// function 'spin'", "timer function 'tick'").
std::string framecutline(const std::string& call) {
    return "LUA ERROR: Scripts used this frame's time (10 ms): " + call +
           " was ended, and the frame's remaining hook calls and timers are skipped";
}

// The frame tests run on the budget's test clock: each look the budget
// takes at it moves it on by `lookus`, so what a frame's budget holds is a
// count of looks, whatever the machine's speed or load.
constexpr int lookus = 100;
constexpr int framelooks = luaframebudgetus / lookus;
void stepclock() {
    test_luaclockstep(int64_t(lookus) * 1000);
}

// The lines that start with "LUA ERROR".
lines budgeterrorlines(const lines& out) {
    lines errors;
    for (const std::string& l : out)
        if (l.rfind("LUA ERROR", 0) == 0) errors.push_back(l);
    return errors;
}

TEST_F(LuaBudget, ALoopEndsWithOneLineEvenInsidePcallAndTheGameGoesOn) {
    const char* loops[] = {
        "while true do end",
        "local ok = pcall(function() while true do end end) while true do pcall(error) end",
        "for i = 1, 3 do pcall(function() while true do end end) end print('not reached')",
        "local co = coroutine.create(function() while true do end end) coroutine.resume(co) print('after')",
    };
    for (const char* script : loops) {
        lua(script);
        const lines out = printed();
        ASSERT_EQ(out.size(), 1u) << script;
        EXPECT_EQ(out[0].rfind("LUA ERROR: ", 0), 0u) << script;
        EXPECT_NE(out[0].find("script ran too long"), std::string::npos) << out[0];
        // The next call has a whole budget again.
        lua("local n = 0 for i = 1, 100000 do n = n + i end print(n)");
        EXPECT_EQ(printed(), (lines{"5000050000"})) << script;
    }
}

TEST_F(LuaBudget, EveryEntryRunsUnderIt) {
    lua("function loop() while true do end end "
        "addhook('always', 'loop') timer(0, 'loop')");
    TempDir dir;
    const std::string file = dir.put("loop.lua", "while true do end");
    runhook(9);
    Tluatimer::update();
    luafile(file);
    EXPECT_EQ(callhook("join", {1}), 0);
    addhook("join", "loop", 0);
    EXPECT_EQ(callhook("join", {1}), 0);
    const lines out = printed();
    ASSERT_EQ(out.size(), 4u);
    for (const std::string& l : out) EXPECT_NE(l.find("script ran too long"), std::string::npos) << l;
}

TEST_F(LuaBudget, LongWorkInsideCFunctionsIsChargedToIt) {
    struct charging {
        static int body(lua_State* L) {
            for (;;) luacharge(L, 1000);
        }
    };
    EXPECT_FALSE(luaentry(charging::body, nullptr));
    EXPECT_EQ(printed(), (lines{"LUA ERROR: script ran too long"}));
    // Outside an entry call nothing is charged.
    luacharge(luastate, luainstructionbudget * 2);
    lua("print('fine')");
    EXPECT_EQ(printed(), (lines{"fine"}));
}

// Each case calls one C function in a loop whose instructions alone would
// take far more calls than the budget allows (the count hook first looks
// after 10,000 instructions); charged for its work, the loop ends after at
// most `most` calls with the budget's one line.
TEST_F(LuaBudget, WorkInsideLibraryFunctionsIsChargedPerByteOrElement) {
    struct row {
        const char* setup;
        const char* call;
        int most;
    };
    const row rows[] = {
        {"s = string.rep(string.rep('x', 1024), 1024)", "s:upper()", 1000},
        {"s = string.rep(string.rep('x', 1024), 1024)", "s:reverse()", 1000},
        {"s = string.rep(string.rep('X', 1024), 1024)", "s:lower()", 1000},
        {"s = string.rep(string.rep('x', 1024), 1024)", "s:sub(2)", 1000},
        {"s = string.rep(string.rep('x', 1024), 1024)", "string.format('%s.', s)", 1000},
        {"s = string.rep(' ', 1048576)", "loadstring(s)", 1000},
        {"t = {} for i = 1, 100000 do t[i] = '' end", "table.concat(t)", 1000},
        {"t = {} for i = 1, 100000 do t[i] = i end", "table.maxn(t)", 1000},
        {"t = {} for i = 1, 100000 do t[i] = i end", "table.remove(t, 1)", 1000},
        {"t = {} for i = 1, 100000 do t[i] = i end", "table.foreachi(t, getmetatable)", 1000},
        {"t = {} for i = 1, 100000 do t[i] = i end", "table.foreach(t, getmetatable)", 1000},
        {"for i = 1, 100000 do _G['f' .. i] = type end", "vars()", 1000},
        {"for i = 1, 100000 do _G['b' .. i] = true end", "funcs()", 1000},
        {"s = string.rep('x', 12736)", "print(s)", 40000},
    };
    for (const row& r : rows) {
        luareset();
        // Made outside an entry call: making them is no part of the charge.
        ASSERT_EQ(luaL_dostring(luastate, r.setup), 0) << r.setup;
        lua(std::string("n = 0 while true do n = n + 1 ") + r.call + " end");
        const lines out = printed();
        ASSERT_FALSE(out.empty()) << r.call;
        EXPECT_EQ(out.back(), "LUA ERROR: script ran too long") << r.call;
        lua("print(n)");
        const lines n = printed();
        ASSERT_EQ(n.size(), 1u) << r.call;
        EXPECT_LE(std::stoi(n[0]), r.most) << r.call;
    }
}

TEST_F(LuaBudget, ParseChargesTheCommandsItRunsAndStopsAnAliasFanOut) {
    // a4 runs 100^4 commands: far past the budget, however fast each is.
    std::string fan;
    for (int i = 0; i < 100; ++i) fan += i ? ";a@" : "a@";
    std::string setup = "parse('alias a0 //') ";
    for (int level = 1; level <= 4; ++level) {
        std::string body = fan;
        for (char& c : body)
            if (c == '@') c = char('0' + level - 1);
        setup += "parse('alias a" + std::to_string(level) + " \"" + body + "\"') ";
    }
    lua(setup);
    ASSERT_TRUE(printed().empty());
    lua("parse('a4') print('not reached')");
    EXPECT_EQ(printed(), (lines{"LUA ERROR: script ran too long"}));
    // The next line runs its commands again.
    lua("parse('a1') print('done')");
    EXPECT_EQ(printed(), (lines{"done"}));
    // Lines queued while the spawn hooks run are run later, outside any
    // script, under a budget of their own.
    parsequeueactive = 1;
    lua("parse('a4') parse('echo not reached')");
    parsequeueactive = 0;
    ASSERT_TRUE(printed().empty());
    runparse();
    EXPECT_EQ(printed(), (lines{"LUA ERROR: script ran too long"}));
    parsequeue = {"a1", "echo done"};
    runparse();
    EXPECT_EQ(printed(), (lines{"done"}));
}

int hookcount(lua_State* L) {
    lua_pushinteger(L, lua_gethookcount(L));
    return 1;
}

// One instruction may walk a large text without allocating: `s .. 'y'`
// finds its result among the state's texts once it was made. The budget's
// count hook comes the more often the larger the largest block the state
// holds, on whichever thread runs, so that its clock ends such a loop.
TEST_F(LuaBudget, TheCountHookComesMoreOftenWhileTheStateHoldsLargeBlocks) {
    static const luafunction probe{"hookcount", hookcount};
    ASSERT_TRUE(luaentry(
        [](lua_State* L) {
            pushapifunction(L, probe);
            lua_setglobal(L, "hookcount");
            return 0;
        },
        nullptr));
    lua("print(hookcount())");
    EXPECT_EQ(printed(), (lines{"10000"}));
    // Texts made outside an entry call, which costs no budget.
    ASSERT_EQ(luaL_dostring(luastate, "s = string.rep(string.rep('x', 1024), 2^11)"), 0);
    // A coroutine made before a larger block, which it makes itself.
    lua("co = coroutine.wrap(function() coroutine.yield(hookcount()) local t = s .. s "
        "coroutine.yield(hookcount()) end) "
        "print(hookcount()) print(co()) print(co())");
    EXPECT_EQ(printed(), (lines{"256", "256", "128"}));
    // The next entry starts with the interval for what the state holds.
    lua("print(hookcount())");
    EXPECT_EQ(printed(), (lines{"128"}));

    lua("local c = s .. 'y' while true do c = s .. 'y' end");
    EXPECT_EQ(printed(), (lines{"LUA ERROR: script ran too long"}));
}

TEST_F(LuaBudget, AFramesHooksAndTimersShareOneBudgetAndTheRestIsSkippedWithOneLine) {
    stepclock();
    // Each function stays far inside its own budget, and one alone is past
    // the frame's.
    lua("function spin(name) print(name) for i = 1, " + std::to_string(framelooks * 3 / 2) +
        " do os.clock() end end "
        "function a() spin('a') end function b() spin('b') end function t() spin('t') end "
        "addhook('always', 'a') addhook('always', 'b', 1) timer(0, 't', '', 0)");
    // Without frames (the calls of a tool or a test) there is no frame budget.
    runhook(9);
    EXPECT_EQ(printed(), (lines{"a", "b"}));
    for (int frame = 0; frame < 2; ++frame) {
        // A second apart, so that each frame has its line.
        clockms += luaframelinegapms;
        luaframebegin();
        runhook(9);
        Tluatimer::update();
        EXPECT_EQ(printed(), (lines{"a", framecutline("hook 'always' function 'a'")})) << frame;
    }
    // A call starts on what the frame has left: the second of two calls
    // that together spend more than the frame's budget ends.
    lua("function spin(name) print(name) for i = 1, " + std::to_string(framelooks * 2 / 3) +
        " do os.clock() end end");
    clockms += luaframelinegapms;
    luaframebegin();
    runhook(9);
    Tluatimer::update();
    EXPECT_EQ(printed(), (lines{"a", "b", framecutline("hook 'always' function 'b'")}));
    // A frame with work inside its budget runs everything.
    lua("function spin(name) print(name) end");
    luaframebegin();
    runhook(9);
    Tluatimer::update();
    EXPECT_EQ(printed(), (lines{"a", "b", "t"}));
}

// Every library function is called through a wrapper that looks at the
// budget's clock: what the function does stays Lua's own, the levels that
// `error` and `getfenv` count, the names in argument errors, and yields.
TEST_F(LuaBudget, TheLibrarysFunctionsBehaveAsLuasOwnBehindTheBudgetsLook) {
    struct row {
        const char* script;
        const char* want;
    };
    const row rows[] = {
        {"print(select(2, pcall(function() error('boom') end)))", "[string \"t\"]:1: boom"},
        {"local function f() error('up', 2) end print(select(2, pcall(function() f() end)))",
         "[string \"t\"]:1: up"},
        {"print(select(2, pcall(function() local x = ('x'):rep() end)))",
         "[string \"t\"]:1: bad argument #1 to 'rep' (number expected, got no value)"},
        {"print(tostring(getfenv(1) == _G) .. ' ' .. tostring(getfenv(0) == _G))", "true true"},
        {"local co = coroutine.create(function(a) local b = coroutine.yield(a + 1) return b * 2 end) "
         "print(select(2, coroutine.resume(co, 1)) .. ' ' .. select(2, coroutine.resume(co, 5)))",
         "2 10"},
        {"local g = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end) "
         "print(g() .. g() .. g())",
         "123"},
        {"for k, v in pairs({a = 1}) do print(k .. v) end", "a1"},
    };
    for (const row& r : rows) {
        struct chunk {
            static int body(lua_State* L) {
                const char* text = static_cast<const char*>(lua_touserdata(L, 1));
                if (luaL_loadbuffer(L, text, std::strlen(text), "t") != 0) lua_error(L);
                lua_call(L, 0, 0);
                return 0;
            }
        };
        EXPECT_TRUE(luaentry(chunk::body, const_cast<char*>(r.script))) << r.script;
        EXPECT_EQ(printed(), (lines{r.want})) << r.script;
    }
}

// A call still running when the frame's budget is spent ends there, not at
// its own budget, whatever it loops on: Lua, API functions, library
// functions, inside pcall or a coroutine. Each row's script counts its
// rounds in `n`; the frame's budget holds them below `most`, while each
// round but the pure Lua one takes at least one look at the clock (the
// count hook looks once in 10,000 instructions, a round of the Lua spin is
// 4). Only the first call of the frame starts; no call prints an error line
// of its own, and the frame's line, which names the call, comes once a
// second.
TEST_F(LuaBudget, ACallStillRunningEndsWhenTheFramesBudgetIsSpent) {
    regcmd("test_nothing", [](const std::string&) {});
    struct row {
        const char* what;
        const char* script;
        long most;
        const char* ended;
    };
    const std::string spin = "function spin() started = started + 1 ";
    const char* always = "addhook('always', 'spin')";
    const row rows[] = {
        {"a hook spinning in Lua", "while true do n = n + 1 end", framelooks * 10000 / 4,
         "hook 'always' function 'spin'"},
        {"a loop of msg", "while true do msg('x') n = n + 1 end", framelooks,
         "hook 'always' function 'spin'"},
        {"a loop of print", "while true do print('x') n = n + 1 end", framelooks,
         "hook 'always' function 'spin'"},
        {"a loop of parse", "while true do parse('test_nothing') n = n + 1 end", framelooks,
         "hook 'always' function 'spin'"},
        {"a loop of os.clock", "while true do os.clock() n = n + 1 end", framelooks,
         "hook 'always' function 'spin'"},
        {"a loop of os.date", "while true do os.date('%c') n = n + 1 end", framelooks,
         "hook 'always' function 'spin'"},
        {"a large string's functions", "while true do big:rep(1) big:upper() big:find('y') n = n + 1 end",
         framelooks, "hook 'always' function 'spin'"},
        {"a loop of msg inside pcall",
         "while true do pcall(function() while true do msg('x') n = n + 1 end end) end", framelooks,
         "hook 'always' function 'spin'"},
        {"pcall around a Lua spin", "while true do pcall(function() while true do n = n + 1 end end) end",
         framelooks * 10000 / 4, "hook 'always' function 'spin'"},
        {"a loop of os.clock inside a coroutine",
         "coroutine.resume(coroutine.create(function() while true do os.clock() n = n + 1 end end)) "
         "while true do end",
         framelooks, "hook 'always' function 'spin'"},
        {"a coroutine yielding to a loop",
         "local co = coroutine.wrap(function() while true do n = n + 1 coroutine.yield() end end) "
         "while true do co() end",
         framelooks, "hook 'always' function 'spin'"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A state and a frame's line of its own.
        resetlua();
        luareset();
        stepclock();
        ASSERT_EQ(luaL_dostring(luastate, "big = string.rep('x', 2^20)"), 0);
        lua(spin + r.script + " end " + always);
        ASSERT_TRUE(printed().empty());
        constexpr int frames = 5;
        for (int frame = 0; frame < frames; ++frame) {
            clockms += 20;
            lua("n = 0 started = 0");
            luaframebegin();
            runhook(9);
            lua("print(started) print(n)");
            lines out = printed();
            ASSERT_GE(out.size(), 2u) << frame;
            EXPECT_EQ(out[out.size() - 2], "1") << frame;
            const long n = std::stol(out.back());
            EXPECT_GT(n, 0) << frame;
            EXPECT_LE(n, r.most) << frame;
            out.resize(out.size() - 2);
            EXPECT_EQ(budgeterrorlines(out), frame == 0 ? lines{framecutline(r.ended)} : lines{}) << frame;
        }
        // The next frame without the script's work runs its calls again.
        lua("freehook('always', 'spin') function quick() print('quick') end addhook('always', 'quick') "
            "timer(0, 'quick', '', 1)");
        luaframebegin();
        runhook(9);
        Tluatimer::update();
        EXPECT_EQ(printed(), (lines{"quick", "quick"}));
    }
}

// Many long calls, or one that never ends, hold a frame no longer than one
// short one: each row's first call ends at the budget and the rest of the
// frame's calls are skipped.
TEST_F(LuaBudget, LongHooksAndAnEndlessTimerEndAtTheFramesBudget) {
    struct row {
        const char* what;
        const char* script;
        const char* ended;
    };
    const row rows[] = {
        // As a busy hook of 200 ms each: each would finish inside its own
        // budget, and together they would hold the frame for seconds.
        {"twenty hooks spinning on os.clock",
         "function long() started = started + 1 local t = os.clock() "
         "while os.clock() - t < 0.2 do n = n + 1 end end "
         "for i = 1, 20 do _G['h' .. i] = long addhook('always', 'h' .. i) end",
         "hook 'always' function 'h20'"},
        {"an endless timer",
         "function spin() started = started + 1 while true do n = n + 1 end end timer(0, 'spin', '', 0)",
         "timer function 'spin'"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        resetlua();
        luareset();
        stepclock();
        lua(r.script);
        for (int frame = 0; frame < 3; ++frame) {
            clockms += luaframelinegapms;
            lua("n = 0 started = 0");
            luaframebegin();
            runhook(9);
            Tluatimer::update();
            lua("print(started)");
            EXPECT_EQ(printed(), (lines{framecutline(r.ended), "1"})) << frame;
        }
    }
}

// A timer that adds up 300,000 numbers (1.2 million instructions, a few ms
// on a current machine) finishes, where a figure of instructions assumed
// for a slower machine ended it: here the count hook's 10,000 instructions
// take 50 us.
TEST_F(LuaBudget, ATimerAddingUpThreeHundredThousandNumbersFinishes) {
    test_luaclockstep(50'000);
    lua("function sum() local s = 0 for i = 1, 300000 do s = s + i end print(s) end timer(0, 'sum')");
    luaframebegin();
    Tluatimer::update();
    EXPECT_EQ(printed(), (lines{"45000150000"}));
}

// The game's own work for each command of a `parse` (a kick, a map change)
// counts at most a millisecond: a hook that asks for several pieces of long work,
// each raising a hook of its own, finishes and leaves the frame's later
// calls their turn, while a loop of such calls ends when the budget is
// spent, and Lua that spins inside such a call is still ended.
TEST_F(LuaBudget, TheGamesWorkForACallFinishesItButALoopOfItEnds) {
    // Looks of 10 us: the calls' work, not the looks, spends the budget.
    test_luaclockstep(10'000);
    // Work that takes 50 ms of the thread's time and raises the join hook.
    regcmd("test_work", [](const std::string&) {
        test_luaclockadvance(50'000'000);
        callhook("join", {2});
    });
    lua("function joined(id) print('joined ' .. id) end addhook('join', 'joined') "
        "function five() for i = 1, 5 do parse('test_work') end parse('test_work; test_work') "
        "print('done') end "
        "function after() print('after') end "
        "addhook('always', 'five') addhook('always', 'after', 1)");
    luaframebegin();
    runhook(9);
    lines want(7, "joined 2");
    want.push_back("done");
    want.push_back("after");
    EXPECT_EQ(printed(), want);

    lua("freehook('always', 'five') n = 0 function loop() while true do parse('test_work') n = n + 1 end end "
        "addhook('always', 'loop', -1)");
    clockms += luaframelinegapms;
    luaframebegin();
    runhook(9);
    lua("print(n)");
    lines out = printed();
    ASSERT_FALSE(out.empty());
    const int n = std::stoi(out.back());
    EXPECT_GE(n, luaframebudgetus / luacommandcapus / 2);
    EXPECT_LE(n, luaframebudgetus / luacommandcapus);
    EXPECT_EQ(budgeterrorlines(out), (lines{framecutline("hook 'always' function 'loop'")}));

    // The hook raised by the work spins: it ends, and the call that asked
    // for the work with it.
    lua("freehook('always', 'loop') function joined() while true do os.clock() end end "
        "function once() parse('test_work') print('not reached') end addhook('always', 'once')");
    clockms += luaframelinegapms;
    luaframebegin();
    runhook(9);
    EXPECT_EQ(printed(), (lines{framecutline("hook 'always' function 'once'")}));
}

// The library functions whose work Lua does in C out of the count hook's
// sight (a sort's comparisons, a collection's walk, a compile) look at the
// budget's clock as they work: in a frame's call each row's work, far more
// than the frame's looks, ends at the frame's budget with the frame's line,
// while the same kind of work of an honest size finishes.
TEST_F(LuaBudget, SortsCollectionsAndCompilesInAFrameEndAtTheFramesBudget) {
    struct row {
        const char* what;
        const char* setup; // made outside an entry call, at no charge
        const char* call;
        bool finishes;
    };
    const row rows[] = {
        {"a sort of 100,000 numbers", "t = {} for i = 1, 100000 do t[i] = (i * 7919) % 100003 end",
         "table.sort(t)", false},
        {"a sort of 1,000 numbers", "t = {} for i = 1, 1000 do t[i] = (i * 7919) % 1009 end",
         "table.sort(t) local ok = true for i = 2, #t do ok = ok and t[i - 1] < t[i] end assert(ok)", true},
        {"a sort of 1,000 names by an order function",
         "t = {} for i = 1, 1000 do t[i] = 'n' .. (i * 7919) % 1009 end",
         "table.sort(t, function(a, b) return a > b end) "
         "local ok = true for i = 2, #t do ok = ok and t[i - 1] > t[i] end assert(ok)",
         true},
        {"a collection of 200,000 tables", "keep = {} for i = 1, 200000 do keep[i] = {} end",
         "collectgarbage()", false},
        {"a collector's step of a gigabyte", "keep = {} for i = 1, 200000 do keep[i] = {} end",
         "collectgarbage('step', 2^30)", false},
        // Lua's own takes it as a step without end, a whole cycle at once.
        {"a collector's step below 0 is one step", "keep = {} for i = 1, 200000 do keep[i] = {} end",
         "assert(collectgarbage('step', -1) == false)", true},
        {"a collection of a small heap's garbage",
         "keep = {} for i = 1, 1000 do keep[i] = {} end keep = nil collectgarbage('stop')",
         "local before = collectgarbage('count') assert(collectgarbage() == 0) "
         "assert(collectgarbage('count') < before - 20)",
         true},
        {"a compile of 4 MB", "text = string.rep(' ', 2^22)", "loadstring(text)", false},
        {"a load of 4 MB in one piece",
         "text = string.rep(' ', 2^22) function once() local t = text text = nil return t end", "load(once)",
         false},
        {"a compile of a function", "text = 'return ' .. string.rep('1 + ', 1000) .. '1'",
         "assert(loadstring(text)() == 1001)", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        resetlua();
        luareset();
        stepclock();
        ASSERT_EQ(luaL_dostring(luastate, r.setup), 0);
        lua(std::string("function work() ") + r.call + " print('done') end addhook('always', 'work')");
        luaframebegin();
        runhook(9);
        EXPECT_EQ(printed(),
                  r.finishes ? lines{"done"} : lines{framecutline("hook 'always' function 'work'")});
    }
}

// table.insert and table.remove shift the elements above their position in
// C: each looks at the budget's clock as it shifts, and one that the frame's
// budget ends puts back what it moved, so the table is as it was, while a
// shift of an honest size finishes.
TEST_F(LuaBudget, AShiftThatTheFramesBudgetEndsLeavesTheTableAsItWas) {
    struct row {
        const char* call;
        int size;
        const char* want; // the table's check afterwards
    };
    const row rows[] = {
        {"table.insert(t, 1, 0)", 1000000, "1000000 1 1000000"},
        {"table.insert(t, 500000, 0)", 1000000, "1000000 1 1000000"},
        {"table.remove(t, 1)", 1000000, "1000000 1 1000000"},
        {"table.remove(t, 2)", 1000000, "1000000 1 1000000"},
        {"table.insert(t, 1, 0)", 1000, "1001 0 1000"},
        {"table.remove(t, 1)", 1000, "999 2 1000"},
        {"assert(table.remove(t) == 1000)", 1000, "999 1 999"},
        {"assert(table.remove({}) == nil) assert(select('#', table.remove({})) == 0)", 1000, "1000 1 1000"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.call);
        resetlua();
        luareset();
        stepclock();
        ASSERT_EQ(luaL_dostring(luastate,
                                ("t = {} for i = 1, " + std::to_string(r.size) + " do t[i] = i end").c_str()),
                  0);
        lua(std::string("function work() ") + r.call + " print('done') end addhook('always', 'work')");
        luaframebegin();
        runhook(9);
        const bool finishes = r.size == 1000;
        EXPECT_EQ(printed(), finishes ? lines{"done"} : lines{framecutline("hook 'always' function 'work'")});
        // In order, but for what the call changed.
        ASSERT_EQ(luaL_dostring(luastate, "ordered = true for i = 3, #t - 1 do "
                                          "ordered = ordered and t[i] + 1 == t[i + 1] end "
                                          "check = #t .. ' ' .. t[1] .. ' ' .. t[#t]"),
                  0);
        lua("print(check) print(tostring(ordered))");
        EXPECT_EQ(printed(), (lines{r.want, "true"}));
    }
}

// table.sort and table.remove are Lua's own algorithms: each row sorts or
// removes from the same table in our state and in a plain Lua state, and the
// orders (of equal elements too), results or errors are the same.
TEST_F(LuaBudget, SortAndRemoveGiveLuasOwnResults) {
    const char* const fill = "local x = 7 local function nxt() x = (x * 16807) % 2147483647 return x end ";
    const char* const rows[] = {
        "local t = {} for i = 1, 3000 do t[i] = nxt() % 500 end table.sort(t) return table.concat(t, ',')",
        "local t = {} for i = 1, 3000 do t[i] = 'k' .. nxt() % 700 end table.sort(t) "
        "return table.concat(t, ',')",
        "local t = {} for i = 1, 3000 do t[i] = {k = nxt() % 10, i = i} end "
        "table.sort(t, function(a, b) return a.k < b.k end) "
        "local o = {} for i = 1, #t do o[i] = t[i].i end return table.concat(o, ',')",
        "local t = {} for i = 1, 500 do t[i] = nxt() end table.sort(t, function(a, b) return a > b end) "
        "return table.concat(t, ',')",
        "local t = {3, 1, 2} table.sort(t) local u = {} table.sort(u) local v = {5} table.sort(v) "
        "return table.concat(t, ',') .. #u .. v[1]",
        "local t = {} for i = 1, 100 do t[i] = nxt() end "
        "return select(2, pcall(table.sort, t, function() return true end))",
        "return select(2, pcall(table.sort, {1, 'a', 2, 'b'}))",
        "return select(2, pcall(table.sort, {3, 2, 1}, 5))",
        "local t = {1, 2, 3, 4} local r = {} for _, p in ipairs({1.5, 0, 9, -1, 0/0, 4}) do "
        "r[#r + 1] = select('#', table.remove(t, p)) .. tostring((table.remove(t, p))) end "
        "return table.concat(r, ' ') .. ' ' .. table.concat(t, ',')",
        "local t = {} return select('#', table.remove(t)) .. tostring((table.remove({5})))",
    };
    lua_State* plain = luaL_newstate();
    ASSERT_NE(plain, nullptr);
    luaL_openlibs(plain);
    for (const char* r : rows) {
        SCOPED_TRACE(r);
        const std::string script = std::string(fill) + "result = (function() " + r + " end)()";
        ASSERT_EQ(luaL_dostring(plain, script.c_str()), 0) << lua_tostring(plain, -1);
        lua_getglobal(plain, "result");
        const std::string want = lua_tostring(plain, -1);
        lua_pop(plain, 1);
        lua(script + " print(result)");
        EXPECT_EQ(printed(), (lines{want}));
    }
    lua_close(plain);
}

// A call that its budget ended leaves its garbage to Lua's own collector,
// which takes it back as later calls allocate: a large heap that a spinning
// hook holds costs no whole collection each frame. Only near the memory cap,
// where the garbage would fail the next call's allocations, is it collected
// at once, and again only once the state has grown by a part of the cap.
TEST_F(LuaBudget, AnEndedCallCollectsItsGarbageOnlyNearTheMemoryCap) {
    stepclock();
    // garbage(mb, c) gives `mb` texts of a megabyte, each new.
    ASSERT_EQ(luaL_dostring(luastate, "function spin() while true do end end addhook('always', 'spin') "
                                      "filler = string.rep('x', 2^20 - 8) "
                                      "function garbage(mb, c) local t = {} for i = 1, mb do "
                                      "t[i] = string.format('%8d', c * 1000 + i) .. filler end return t end"),
              0);
    const size_t mb = size_t(1) << 20;
    // Makes garbage outside an entry call while the collector waits, so
    // that only the ended call's collection frees it; then a frame whose
    // call the budget ends. Gives what the state holds afterwards.
    const auto endedframe = [](const std::string& make) {
        EXPECT_EQ(luaL_dostring(luastate, ("collectgarbage('stop') " + make).c_str()), 0) << make;
        clockms += luaframelinegapms;
        luaframebegin();
        runhook(9);
        EXPECT_EQ(printed(), (lines{framecutline("hook 'always' function 'spin'")}));
        return luamemoryused();
    };
    // 40 MB of garbage, far from the cap, stays.
    EXPECT_GE(endedframe("garbage(40, 1)"), 41 * mb);
    lua_gc(luastate, LUA_GCCOLLECT, 0);
    // 92 MB held and 6 MB of garbage: past three quarters of the cap, the
    // garbage goes.
    EXPECT_LT(endedframe("keep = garbage(92, 2) garbage(6, 3)"), 95 * mb);
    // Grown by less than a sixteenth of the cap since, it stays; by more,
    // it goes.
    EXPECT_GE(endedframe("garbage(5, 4)"), 97 * mb);
    EXPECT_LT(endedframe("garbage(4, 5)"), 95 * mb);
    // The cap itself still holds.
    EXPECT_NE(luaL_dostring(luastate, "more = garbage(40, 6)"), 0);
}

// However many frames spend their budget, the frame's line comes once in a
// second of the clock: each row is a run of frames by the clock they read,
// all spending the budget, and the frames that print the line.
TEST_F(LuaBudget, TheFramesLineComesAtMostOnceASecond) {
    struct row {
        const char* what;
        std::vector<int32_t> clock;
        std::vector<int> printing;
    };
    const auto steps = [](int32_t from, int32_t step, int count) {
        std::vector<int32_t> out;
        for (int i = 0; i < count; ++i) out.push_back(int32_t(uint32_t(from) + uint32_t(i) * uint32_t(step)));
        return out;
    };
    const row rows[] = {
        {"frames of 20 ms", steps(1000, 20, 60), {0, 50}},
        {"slow frames", steps(1000, 400, 8), {0, 3, 6}},
        {"the clock wraps", steps(INT32_MAX - 500, 100, 25), {0, 10, 20}},
        {"a clock that stands", steps(5000, 0, 10), {0}},
        {"the clock goes back", {5000, 5100, 4000, 4100, 5000}, {0, 2, 4}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        resetlua();
        luareset();
        test_luaclockstep(1'000'000);
        lua("function spin() while true do end end addhook('always', 'spin')");
        std::vector<int> printing;
        for (size_t frame = 0; frame < r.clock.size(); ++frame) {
            clockms = r.clock[frame];
            luaframebegin();
            runhook(9);
            const lines out = printed();
            for (const std::string& l : out) {
                EXPECT_EQ(l, framecutline("hook 'always' function 'spin'")) << frame;
            }
            if (!out.empty()) printing.push_back(int(frame));
        }
        EXPECT_EQ(printing, r.printing);
    }
}

TEST_F(LuaBudget, TheCollectorsStepMultiplierStaysBounded) {
    // Each setting gives the one before it.
    lua("collectgarbage('setstepmul', 0) print(collectgarbage('setstepmul', 1e9)) "
        "print(collectgarbage('setstepmul', 0/0)) print(collectgarbage('setstepmul', 300)) "
        "print(collectgarbage('setstepmul', 200))");
    EXPECT_EQ(printed(), (lines{"1", "1000", "1", "300"}));
}

TEST_F(LuaBudget, MemoryPastTheCapFailsAsLuasMemoryError) {
    // The cap alone, outside an entry call: inside one the budget, which
    // charges allocations and reads the clock as they come, may end the
    // doubling first on a slow machine, which is right too. How an entry
    // reports a memory error is the API bound tests' concern.
    ASSERT_EQ(luaL_loadstring(luastate, "local s = 'x' while true do s = s .. s end"), 0);
    ASSERT_NE(lua_pcall(luastate, 0, 0, 0), 0);
    EXPECT_STREQ(lua_tostring(luastate, -1), "not enough memory");
    lua_pop(luastate, 1);
    EXPECT_LT(luamemoryused(), luamemorycap);
    // Collecting what the failed script left is a long job, which an entry's
    // budget may end: it too runs outside one.
    lua_gc(luastate, LUA_GCCOLLECT, 0);
    lua("t = {} for i = 1, 10 do t[i] = string.rep('y', 1000) end print(#t)");
    EXPECT_EQ(printed(), (lines{"10"}));
}

// A script function that raises the `join` hook again, as a `hit` hook's
// slap raises `hit`.
int raisejoin(lua_State*) {
    callhook("join", {1});
    return 0;
}

TEST_F(LuaBudget, EventsNestUpToTheBoundWithOneLine) {
    ASSERT_TRUE(luaentry(
        [](lua_State* L) {
            lua_register(L, "raisejoin", raisejoin);
            return 0;
        },
        nullptr));
    lua("depth = 0 function j() depth = depth + 1 raisejoin() end addhook('join', 'j') addhook('join', 'k', "
        "1) "
        "function k() print('the outermost call goes on') end");
    callhook("join", {1});
    lua("print(depth)");
    EXPECT_EQ(printed(), (lines{"LUA ERROR: Script events nested too deeply (more than 32 levels)!",
                                "the outermost call goes on", std::to_string(luamaxdepth)}));
    // Through console lines, the console's own bound may come first: still one line.
    lua("function deeper(line) parse('echo x') end addhook('parse', 'deeper')");
    parsecmd("echo start");
    int nested = 0;
    for (const std::string& l : printed())
        if (l.find("nested too deeply") != std::string::npos) ++nested;
    EXPECT_EQ(nested, 1);
}

// ---- What scripts hand over ----------------------------------------------

using LuaBounds = LuaFixture;

TEST_F(LuaBounds, TextsPastTheirBoundsAreRefusedAndConsoleLinesCut) {
    struct row {
        const char* script;
        const char* error; // empty: runs
    };
    const row rows[] = {
        {"timer(10, 'f', string.rep('p', 4096))", ""},
        {"timer(10, 'f', string.rep('p', 4097))", "bad argument #3 to 'timer' (text too long)"},
        {"timer(10, string.rep('f', 257))", "bad argument #2 to 'timer' (text too long)"},
        {"addhook('join', string.rep('f', 256))", ""},
        {"addhook('join', string.rep('f', 257))", "bad argument #2 to 'addhook' (text too long)"},
        {"addhook(string.rep('j', 257), 'f')", "bad argument #1 to 'addhook' (text too long)"},
        {"freehook('join', string.rep('f', 257))", "bad argument #2 to 'freehook' (text too long)"},
        {"sethookstate(string.rep('j', 257), 1)", "bad argument #1 to 'sethookstate' (text too long)"},
        {"parse(string.rep(' ', 16385))", "bad argument #1 to 'parse' (text too long)"},
        {"image(string.rep('x', 65537), 0, 0, 1)", "bad argument #1 to 'image' (text too long)"},
    };
    for (const row& r : rows) {
        luareset();
        lua(r.script);
        const lines out = printed();
        if (*r.error == '\0') {
            EXPECT_TRUE(out.empty()) << r.script;
        } else {
            ASSERT_EQ(out.size(), 1u) << r.script;
            EXPECT_NE(out[0].find(r.error), std::string::npos) << out[0];
        }
    }
    // Console lines, of print and of errors, keep their first 16 KB.
    lua("print(string.rep('x', 100000)) error(string.rep('y', 100000), 0)");
    const lines out = printed();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], std::string(maxluaconsoleline, 'x'));
    EXPECT_EQ(out[1], "LUA ERROR: " + std::string(maxluaconsoleline, 'y'));
}

TEST_F(LuaBounds, HookFunctionsAndQueuedLinesAreBounded) {
    lua("for i = 1, " + std::to_string(maxluahooks + 5) + " do addhook('join', 'f' .. i) end");
    EXPECT_EQ(printed(), (lines{"LUA ERROR: Cannot add 'f" + std::to_string(maxluahooks + 1) +
                                "' to hook 'join' (more than 1000 hook functions)!"}));
    EXPECT_EQ(hooklist[hookid("join")].size(), size_t(maxluahooks));
    // Adding one again replaces it; freeing one makes room for one, and
    // the refusal after it is no second line.
    lua("addhook('join', 'f1', 5) freehook('join', 'f2') addhook('leave', 'g') addhook('leave', 'h')");
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(hooklist[hookid("leave")].size(), 1u);
    EXPECT_EQ(hooklist[hookid("join")].size(), size_t(maxluahooks - 1));

    parsequeueactive = 1;
    lua("for i = 1, " + std::to_string(maxparsequeue + 1) + " do parse('echo x') end");
    const lines out = printed();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find("too many queued command lines"), std::string::npos) << out[0];
    EXPECT_EQ(parsequeue.size(), maxparsequeue);
    parsequeue.clear();
    // Long lines meet the bound of their bytes first: 1 MB.
    lua("local l = 'echo ' .. string.rep('x', 16000) for i = 1, 100 do parse(l) end");
    const lines bytes = printed();
    ASSERT_EQ(bytes.size(), 1u);
    EXPECT_NE(bytes[0].find("too many queued command lines"), std::string::npos) << bytes[0];
    EXPECT_EQ(parsequeue.size(), (size_t(1) << 20) / 16005);
    parsequeueactive = 0;
    parsequeue.clear();
}

int throwsbadalloc(lua_State*) {
    throw std::bad_alloc();
}

TEST_F(LuaBounds, AnAllocationFailingInsideAnApiFunctionIsALuaError) {
    static const luafunction thrower{"thrower", throwsbadalloc};
    ASSERT_TRUE(luaentry(
        [](lua_State* L) {
            pushapifunction(L, thrower);
            lua_setglobal(L, "thrower");
            return 0;
        },
        nullptr));
    lua("local ok, e = pcall(thrower) print(tostring(ok) .. ' ' .. e) thrower() print('not reached')");
    EXPECT_EQ(printed(), (lines{"false not enough memory", "LUA ERROR: not enough memory"}));
}

// ---- Hooks -------------------------------------------------------------

using LuaHookRegistry = LuaFixture;

// The names in the join hook's list, in call order.
lines joinorder() {
    lines out;
    hooklist[hookid("join")].each(
        [&](const Thook& h) { out.push_back(h.name + ":" + std::to_string(h.priority)); });
    return out;
}

TEST_F(LuaHookRegistry, PrioritiesOrderTheCallsAndReAddingReplaces) {
    struct row {
        const char* script;
        lines order;
    };
    const row rows[] = {
        {"addhook('join', 'a') addhook('join', 'b', -5) addhook('join', 'c')", {"b:-5", "c:0", "a:0"}},
        {"addhook('join', 'a', 3) addhook('join', 'a', -1)", {"a:-1"}},
        {"addhook('join', 'x', 2) addhook('join', 'y', 1) addhook('join', 'z', 2.5)", {"y:1", "z:2", "x:2"}},
    };
    for (const row& r : rows) {
        luareset();
        lua(r.script);
        EXPECT_EQ(joinorder(), r.order) << r.script;
        EXPECT_EQ(luahookcount, 1);
    }
    // They are called in that order, and the last that ran decides.
    luareset();
    lua("function a(id) print('a' .. id) return 1 end function b(id) print('b' .. id) return 2 end "
        "function c(id) print('c' .. id) error('c fails') end "
        "addhook('join', 'a') addhook('join', 'b', -5) addhook('join', 'c')");
    EXPECT_EQ(callhook("join", {7}), 1);
    lines out = printed();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[2].rfind("LUA ERROR: [string ", 0), 0u);
    EXPECT_TRUE(out[2].ends_with(":1: c fails")) << out[2];
    out.erase(out.begin() + 2);
    EXPECT_EQ(out, (lines{"b7", "c7", "a7"}));
}

TEST_F(LuaHookRegistry, AnUnknownHookIsRefusedAloudByAddhookAndQuietlyByTheOthers) {
    lua("addhook('nohook', 'f') addhook('', 'g') freehook('nohook', 'f') sethookstate('nohook', 1)");
    EXPECT_EQ(printed(), (lines{"LUA ERROR: Cannot add 'f' to hook 'nohook' (hook does not exist)!",
                                "LUA ERROR: Cannot add 'g' to hook '' (hook does not exist)!"}));
    EXPECT_EQ(luahookcount, 0);
}

TEST_F(LuaHookRegistry, FreehookAndSethookstateKeepTheCountAndTheFlag) {
    lua("addhook('join', 'a') addhook('join', 'b') addhook('leave', 'a')");
    EXPECT_EQ(luahookcount, 2);
    lua("freehook('join', 'a')");
    EXPECT_EQ(hookinuse("join"), 1);
    lua("freehook('join', 'b')");
    EXPECT_EQ(hookinuse("join"), 0);
    EXPECT_EQ(luahookcount, 1);
    lua("addhook('join', 'a') sethookstate('hook_join', 0)");
    EXPECT_EQ(hookinuse("join"), 0);
    EXPECT_EQ(luahookcount, 2);
    EXPECT_EQ(joinorder(), (lines{"a:0"}));
    lua("function a() print('called') end");
    callhook("join", {1});
    EXPECT_TRUE(printed().empty());
    lua("sethookstate('join', 1)");
    callhook("join", {1});
    EXPECT_EQ(printed(), (lines{"called"}));
}

TEST_F(LuaHookRegistry, FreeingAnAbsentFunctionOfAnEnabledEmptyHookKeepsTheCount) {
    lua("addhook('join', 'a') sethookstate('say', 1)");
    EXPECT_EQ(luahookcount, 1);
    lua("freehook('say', 'nothing')");
    EXPECT_EQ(hookinuse("say"), 0);
    EXPECT_EQ(luahookcount, 1);
}

TEST_F(LuaHookRegistry, DebugluaNamesEachChange) {
    cfg::debuglua = 1;
    lua("addhook('join', 'a') addhook('join', 'a') freehook('join', 'a') sethookstate('hook_leave', 1) "
        "sethookstate('leave', 0)");
    EXPECT_EQ(printed(),
              (lines{"Lua: Adding function 'a' to hook 'join'", "Lua: Adding function 'a' to hook 'join'",
                     "Lua: Removing function 'a' from hook 'join'", "Lua: Enabling hook 'leave'",
                     "Lua: Disabling hook 'leave'"}));
}

TEST_F(LuaHookRegistry, ArgumentsAndResultsTakeTheirTypes) {
    lua("function t(name, source) print(type(name) .. ' ' .. name .. ' ' .. type(source) .. ' ' .. "
        "tostring(source)) "
        "return '1' end addhook('trigger', 't')");
    EXPECT_EQ(callhook("trigger", {"door", hookarg::flag(true)}), 1);
    EXPECT_EQ(printed(), (lines{"string door boolean true"}));
    struct row {
        const char* ret;
        int want;
    };
    const row rows[] = {{"2.9", 2},  {"-2.9", -2}, {"'x'", 0},          {"nil", 0},
                        {"true", 0}, {"0/0", 0},   {"1e300", INT32_MAX}};
    for (const row& r : rows) {
        lua(std::string("function t() return ") + r.ret + " end");
        EXPECT_EQ(callhook("trigger", {"door", hookarg::flag(false)}), r.want) << r.ret;
    }
    lua("function s(id) return id * 10 end addhook('spawn', 's') function s2() return 'x' end "
        "addhook('spawn', 's2', 1)");
    EXPECT_EQ(callhooktext("spawn", {3}), "x");
    lua("function s2() error('no') end");
    EXPECT_EQ(callhooktext("spawn", {3}), "30");
}

TEST_F(LuaHookRegistry, DottedNamesAreLookedUpAtEveryCall) {
    lua("addhook('join', 'game.on.join') addhook('leave', 'n.x') n = 5");
    callhook("join", {1});
    callhook("leave", {1, 0});
    lines out = printed();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NE(out[0].find("attempt to index"), std::string::npos) << out[0];
    EXPECT_NE(out[1].find("attempt to index"), std::string::npos) << out[1];
    lua("game = {on = {join = function(id) print('joined ' .. id) end}}");
    callhook("join", {4});
    EXPECT_EQ(printed(), (lines{"joined 4"}));
    // An __index that fails on the way is one error line as well.
    lua("game = setmetatable({}, {__index = function() error('no field') end})");
    callhook("join", {4});
    out = printed();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find("no field"), std::string::npos);
}

TEST_F(LuaHookRegistry, ChangesDuringAWalkCallUntouchedOnesOnceAndRemovedOnesNever) {
    lua("function a() print('a') freehook('join', 'c') addhook('join', 'd') addhook('join', 'a', 9) end "
        "function b() print('b') end function c() print('c') end function d() print('d') end "
        "addhook('join', 'c') addhook('join', 'b') addhook('join', 'a')");
    callhook("join", {1});
    EXPECT_EQ(printed(), (lines{"a", "b"}));
    callhook("join", {1});
    EXPECT_EQ(printed(), (lines{"d", "b", "a"}));
}

TEST_F(LuaHookRegistry, AHookThatIsOffCostsNothingAndNeedsNoState) {
    EXPECT_EQ(hookinuse("join"), 0);
    EXPECT_EQ(callhook("join", {1}), 0);
    EXPECT_EQ(callhooktext("spawn", {1}), "");
    EXPECT_EQ(callhook("nohook", {1}), 0);
    runhook(0);
    runhook(99);
    runhook(1000);
    EXPECT_TRUE(printed().empty());
}

// ---- Timers ------------------------------------------------------------

using LuaTimers = LuaFixture;

// Runs `passes` timer passes, the clock going on by `step` ms before each.
void passes(int count, int step) {
    for (int i = 0; i < count; ++i) {
        clockms += step;
        Tluatimer::update();
    }
}

TEST_F(LuaTimers, CountsIntervalsAndTheirEnds) {
    struct row {
        const char* name;
        const char* script;
        int passes, step;
        lines want;
        int left; // timers left afterwards
    };
    const row rows[] = {
        {"count 3 fires three times", "timer(100, 'f', 'p', 3)", 5, 100, {"f p", "f p", "f p"}, 0},
        {"not before its interval", "timer(100, 'f')", 3, 40, {"f "}, 0},
        {"interval 0 fires at the next pass", "timer(0, 'f')", 3, 0, {"f "}, 0},
        {"count 0 never ends", "timer(10, 'f', 'x', 0)", 4, 10, {"f x", "f x", "f x", "f x"}, 1},
        {"a negative count neither", "timer(10, 'f', 'x', -2)", 2, 10, {"f x", "f x"}, 1},
        {"two timers in the order made", "timer(0, 'f', 'a') timer(0, 'f', 'b')", 1, 0, {"f a", "f b"}, 0},
        {"a missing table is one line a firing",
         "timer(0, 'no.such', '', 2)",
         2,
         0,
         {"LUA ERROR: attempt to index a nil value", "LUA ERROR: attempt to index a nil value"},
         0},
    };
    for (const row& r : rows) {
        luareset();
        lua(std::string("function f(p) print('f ' .. p) end ") + r.script);
        passes(r.passes, r.step);
        lines out = printed();
        for (std::string& l : out)
            if (l.find("attempt to index") != std::string::npos)
                l = "LUA ERROR: attempt to index a nil value";
        EXPECT_EQ(out, r.want) << r.name;
        EXPECT_EQ(luatimercount, r.left) << r.name;
    }
}

TEST_F(LuaTimers, AClockThatWrapsMakesATimerDue) {
    clockms = INT32_MAX - 5;
    lua("function f() print('f') end timer(1000, 'f')");
    clockms = INT32_MIN + 5;
    Tluatimer::update();
    EXPECT_EQ(printed(), (lines{"f"}));
}

TEST_F(LuaTimers, FreetimerTakesAllOrThoseOfAFunctionAndParameter) {
    struct row {
        const char* free;
        int left;
    };
    const row rows[] = {{"freetimer()", 0},
                        {"freetimer('f')", 3},
                        {"freetimer('f', 'a')", 3},
                        {"freetimer('g', 'a')", 4},
                        {"freetimer('', 'a')", 0}};
    for (const row& r : rows) {
        luareset();
        lua(std::string("timer(10, 'f') timer(10, 'f', 'a') timer(10, 'f', 'b') timer(10, 'g') ") + r.free);
        EXPECT_EQ(luatimercount, r.left) << r.free;
        int listed = 0;
        luatimerlist.each([&](const Tluatimer&) { ++listed; });
        EXPECT_EQ(listed, r.left) << r.free;
    }
}

TEST_F(LuaTimers, TimerFunctionsChangingTheListCallUntouchedOnesOnceAndRemovedOnesNever) {
    lua("function a() print('a') timer(0, 'd') freetimer('c') end "
        "function b() print('b') freetimer('b') end function c() print('c') end function d() print('d') end "
        "timer(0, 'a', '', 0) timer(0, 'b', '', 0) timer(0, 'c', '', 0)");
    passes(1, 0);
    EXPECT_EQ(printed(), (lines{"a", "b"}));
    EXPECT_EQ(luatimercount, 2);
    passes(1, 0);
    EXPECT_EQ(printed(), (lines{"a", "d"}));
}

TEST_F(LuaTimers, ATimerThatDoublesItselfStopsAtTheCapWithOneLine) {
    lua("function f() timer(0, 'f') timer(0, 'f') end timer(0, 'f')");
    // 2^14 passes the cap; the passes after it fire the cap's worth each.
    passes(16, 0);
    EXPECT_LE(luatimercount, maxluatimers);
    EXPECT_GT(luatimercount, maxluatimers / 2);
    EXPECT_EQ(printed(), (lines{"LUA ERROR: Cannot add timer 'f' (more than 10000 timers)!"}));
    // Well below the cap again, a later refusal says so again.
    lua("freetimer() for i = 1, " + std::to_string(maxluatimers + 1) + " do timer(10, 'f') end");
    EXPECT_EQ(printed(), (lines{"LUA ERROR: Cannot add timer 'f' (more than 10000 timers)!"}));
}

TEST_F(LuaTimers, ThousandsOfOneShotTimersAllFireInOnePassAndLeaveNone) {
    lua("n = 0 function f() n = n + 1 end for i = 1, " + std::to_string(maxluatimers) +
        " do timer(0, 'f') end");
    passes(1, 0);
    lua("print(n)");
    EXPECT_EQ(printed(), (lines{std::to_string(maxluatimers)}));
    EXPECT_EQ(luatimercount, 0);
    EXPECT_TRUE(luatimerlist.empty());
}

TEST_F(LuaTimers, FreeingTheMapFromATimerEndsEveryTimer) {
    regcmd("test_freemap", [](const std::string&) { freemap(); });
    lua("function a() print('a') parse('test_freemap') print('a goes on') end function b() print('b') end "
        "timer(0, 'a') timer(0, 'b')");
    passes(1, 0);
    EXPECT_EQ(printed(), (lines{"a", "a goes on"}));
    EXPECT_EQ(luatimercount, 0);
    passes(1, 0);
    EXPECT_TRUE(printed().empty());
}

// ---- A reset asked while Lua runs ---------------------------------------

using LuaDeferredReset = LuaFixture;

TEST_F(LuaDeferredReset, WaitsForTheOutermostCallFromAHookATimerOrTheConsole) {
    struct row {
        const char* name;
        const char* script;
        void (*raise)();
    };
    const row rows[] = {
        {"hook", "addhook('join', 'r') addhook('join', 'after', 1)", [] { callhook("join", {1}); }},
        {"timer", "timer(0, 'r') timer(0, 'after')", [] { Tluatimer::update(); }},
        {"console text", "", [] { parsecmd("lua r()"); }},
        {"nested in a hook",
         "addhook('leave', 'viaparse') function viaparse() parse('lua r()') print('outer goes on') end",
         [] {
             callhook("leave", {1, 0});
         }},
    };
    for (const row& r : rows) {
        luareset();
        lua(std::string(
                "marker = 1 function r() parse('luareset') print('r goes on ' .. tostring(marker)) end "
                "function after() print('after') end ") +
            r.script);
        printed();
        r.raise();
        lines out = printed();
        ASSERT_FALSE(out.empty()) << r.name;
        EXPECT_EQ(out[0], "r goes on 1") << r.name;
        // Nothing more runs in the old state once the reset waits, but the
        // running function ends.
        for (const std::string& l : out) EXPECT_NE(l, "after") << r.name;
        lua("print(tostring(marker))");
        EXPECT_EQ(printed(), (lines{"nil"})) << r.name;
        EXPECT_EQ(luahookcount, 0) << r.name;
        EXPECT_EQ(luatimercount, 0) << r.name;
    }
}

// ---- The server start --------------------------------------------------

class LuaServerStart : public ScriptYard {
  protected:
    static lines scriptlines() {
        lines out;
        for (const std::string& l : conlines)
            if (l.find("Server started") == std::string::npos && l.find("load map") == std::string::npos &&
                l.find("UDP socket initialized") == std::string::npos)
                out.push_back(nocolor(l));
        conlines.clear();
        return out;
    }
};

TEST_F(LuaServerStart, RunsTheServerMapAndBotScriptsInOrderThenTheJoinHook) {
    put("sys/lua/server.lua", "print('server script') addhook('join', 'joined') "
                              "function joined(id) print('join ' .. id .. ' ' .. player_name) end");
    put("maps/yard.lua", "print('map script') player_name = 'host'");
    put("bots/Standard AI.lua", "print('bot script')");
    struct row {
        const char* name;
        const char* server;
        int luamap;
        lines want;
    };
    const row rows[] = {
        {"all three", "server.lua", 1, {"server script", "map script", "bot script", "join 1 host"}},
        {"no map script", "server.lua", 0, {"server script", "bot script", "LUA ERROR: " + std::string("")}},
        {"no server script", "", 1, {"map script", "bot script"}},
        {"a server script that is missing", "missing.lua", 1, {"map script", "bot script"}},
    };
    for (const row& r : rows) {
        cfg::mp_luaserver = r.server;
        cfg::mp_luamap = static_cast<uint8_t>(r.luamap);
        cfg::sv_hostport[0] = 0; // no fixed port: tests run side by side
        startserver();
        ASSERT_NE(luastate, nullptr) << r.name;
        lines out = scriptlines();
        // Without the map script the join function fails on the missing name.
        for (std::string& l : out)
            if (l.rfind("LUA ERROR: ", 0) == 0) l = "LUA ERROR: ";
        EXPECT_EQ(out, r.want) << r.name;
    }
}

TEST_F(LuaServerStart, AMapThatFailsLeavesNoState) {
    cfg::sv_map[0] = "missing";
    cfg::sv_hostport[0] = 0; // no fixed port: tests run side by side
    startserver();
    EXPECT_EQ(hosting, 0);
    EXPECT_EQ(luastate, nullptr);
}

TEST_F(LuaServerStart, AMapChangeFromATimerRunsTheScriptsInTheNewStateAfterTheTimer) {
    put("sys/lua/server.lua", "print('server script ' .. tostring(started)) started = true "
                              "function again() print('again') parse('map yard') print('after map') end "
                              "function other() print('other') end timer(0, 'again') timer(0, 'other')");
    cfg::mp_luaserver = "server.lua";
    cfg::sv_hostport[0] = 0; // no fixed port: tests run side by side
    startserver();
    EXPECT_EQ(scriptlines(), (lines{"server script nil"}));
    // Outside a game the map command starts the server again at once.
    gamestate = gs_menu;
    Tluatimer::update();
    EXPECT_EQ(scriptlines(), (lines{"again", "after map", "server script nil"}));
    EXPECT_EQ(gamestate, gs_game);
    EXPECT_EQ(luatimercount, 2);
}

// ---- The core API functions ---------------------------------------------

using LuaCore = LuaFixture;

TEST_F(LuaCore, PrintMsgAndParseReachTheConsoleAndTheChat) {
    testing::watchsendtojoined();
    auto three = std::make_shared<Tpl>();
    three->id = 3;
    three->con = Tudp_con::Create(0x7F000001, 41003);
    three->net_mode = 1;
    playerlist.add(three);
    calllog::lines.clear();
    testing::clearhudqueues();
    lua("print('hello') msg('to all') msg2(3, 'to three') parse('echo parsed')");
    EXPECT_EQ(printed(), (lines{"hello", "to all", "parsed"}));
    EXPECT_EQ(testing::notesandqueues(),
              (lines{testing::serverlinenote(1, "to all"), testing::serverlinenote(1, "to three", 3),
                     testing::chatnote("to all")}));
    gamestate = gs_menu;
    lua("msg('none') msg2(3, 'none')");
    EXPECT_TRUE(testing::notesandqueues().empty());
}

TEST_F(LuaCore, ParseQueuesWhileTheSpawnHookRunsAndRunparseTakesTheQueueFirst) {
    parsequeueactive = 1;
    lua("parse('echo one') parse('lua parse([[echo three]])') parse('echo two')");
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(parsequeue.size(), 3u);
    runparse();
    // The third line was queued while the queue ran, for the next runparse.
    EXPECT_EQ(printed(), (lines{"one", "two"}));
    EXPECT_EQ(parsequeue, (std::vector<std::string>{"echo three"}));
    parsequeueactive = 0;
    runparse();
    EXPECT_EQ(printed(), (lines{"three"}));
    EXPECT_TRUE(parsequeue.empty());
}

TEST_F(LuaCore, VarsAndFuncsListTheGlobalsByType) {
    lua("for k, v in pairs(_G) do if k ~= '_G' and type(v) ~= 'function' then _G[k] = nil end end "
        "n = 2.5 s = 'text' b = true t = {} f = function() end");
    lua("vars()");
    lines out = printed();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "----- List of LUA Vars -----");
    std::sort(out.begin() + 1, out.end());
    EXPECT_EQ(out, (lines{"----- List of LUA Vars -----", "boolean: 'b' = ''", "number: 'n' = '2.5'",
                          "string: 's' = 'text'", "table: '_G' = ''", "table: 't' = ''"}));
    lua("funcs()");
    out = printed();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "----- List of LUA Funcs -----");
    EXPECT_NE(std::find(out.begin(), out.end(), "function: 'f'"), out.end());
    EXPECT_EQ(std::find(out.begin(), out.end(), "function: 'n'"), out.end());
}

TEST_F(LuaCore, ArgumentErrorsEndOnlyTheCallingFunction) {
    struct row {
        const char* call;
        const char* error;
    };
    const row rows[] = {
        {"addhook('join')", "bad argument #2"},      {"addhook('join', 'f', 'x')", "bad argument #3"},
        {"timer('x', 'f')", "bad argument #1"},      {"timer(10, 'f', {})", "bad argument #3"},
        {"timer(0/0, 'f')", "bad argument #1"},      {"msg2(2^40, 'x')", "bad argument #1"},
        {"sethookstate('join')", "bad argument #2"}, {"freetimer({})", "bad argument #1"},
        {"parse(nil)", "bad argument #1"},           {"freehook('join', {})", "bad argument #2"},
    };
    for (const row& r : rows) {
        lua(std::string("pcall(print, 'before') ") + r.call + " print('not reached')");
        const lines out = printed();
        ASSERT_EQ(out.size(), 2u) << r.call;
        EXPECT_NE(out[1].find(r.error), std::string::npos) << out[1];
    }
    EXPECT_EQ(luahookcount, 0);
    EXPECT_EQ(luatimercount, 0);
}

} // namespace
} // namespace fw::testing
