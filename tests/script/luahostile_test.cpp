// Scripts that try to stall, crash or escape the server, run in the real
// server state on a hosted map: each ends in one "LUA ERROR" line (or does
// what it asked at a safe moment) and the game goes on. A Lua panic, which
// would end the program, fails the test.
#include "base/state.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "net/server.h"
#include "platform/files.h"
#include "script/lua.h"
#include "script/luastate.h"
#include "support/mutations.h"
#include "world/freemap.h"
#include "world/map.h"

#include "scriptyard.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

int panicked(lua_State* L) {
    const char* e = lua_tostring(L, -1);
    std::fprintf(stderr, "Lua panic, which ends the program: %s\n", e ? e : "");
    std::abort();
}

class LuaHostileFixture : public ScriptYard {
  protected:
    void SetUp() override {
        ScriptYard::SetUp();
        start();
    }

    // Hosts the map with a fresh state that panics into a failure.
    void start() {
        cfg::sv_hostport[0] = 0; // no fixed port: tests run side by side
        startserver();
        ASSERT_EQ(hosting, 1);
        ASSERT_NE(luastate, nullptr);
        lua_atpanic(luastate, panicked);
        conlines.clear();
    }

    static void lua(const std::string& text) { luastring(text, 0, -1); }
    // The console lines since the last call, without colour prefixes.
    static lines printed() {
        lines out;
        for (const std::string& l : conlines) out.push_back(nocolor(l));
        conlines.clear();
        return out;
    }
    // The state still runs scripts, and the stack is where it was.
    void stillruns(const std::string& what) {
        ASSERT_NE(luastate, nullptr) << what;
        lua_atpanic(luastate, panicked);
        const int top = lua_gettop(luastate);
        lua("print('still running')");
        EXPECT_EQ(printed(), (lines{"still running"})) << what;
        EXPECT_EQ(lua_gettop(luastate), top) << what;
        EXPECT_EQ(gamestate, gs_game) << what;
    }
};

using LuaHostile = LuaHostileFixture;

// How a row's script is reached: as console text, from the `always` hook,
// or from a timer.
enum class entry { console, hook, timer };

void raise(entry how, const std::string& body) {
    switch (how) {
    case entry::console:
        luastring(body, 0, -1);
        break;
    case entry::hook:
        luastring("function hostile() " + body + " end addhook('always', 'hostile')", 0, -1);
        runhook(hookid("always"));
        break;
    case entry::timer:
        luastring("function hostile() " + body + " end timer(0, 'hostile')", 0, -1);
        Tluatimer::update();
        break;
    }
}

const char* const toolong = "script ran too long";

TEST_F(LuaHostile, EachEndsInOneErrorLineAndTheGameGoesOn) {
    struct row {
        const char* name;
        entry how;
        std::string body;
        const char* error; // what the one line ends with
        // Or this: memory filled by large texts ends at the cap, or first at
        // the budget, which charges what is allocated, on a slower machine.
        const char* also = nullptr;
    };
    const std::string patternbomb = "string.find(string.rep('a', 200000), string.rep('a?', 200000))";
    // 78 characters that backtrack through 2^26 ways.
    const std::string backtracking =
        "string.find(string.rep('a', 26), string.rep('a?', 26) .. string.rep('a', 26))";
    const row rows[] = {
        {"a plain loop", entry::console, "while true do end", toolong},
        {"a plain loop in a hook", entry::hook, "while true do end", toolong},
        {"a plain loop in a timer", entry::timer, "while true do end", toolong},
        {"a loop that pcall catches again and again", entry::console,
         "while true do pcall(function() while true do end end) end", toolong},
        {"pcall cannot swallow the budget", entry::hook,
         "pcall(function() while true do end end) print('swallowed')", toolong},
        {"a loop in xpcall with a looping handler", entry::console,
         "xpcall(function() while true do end end, function() while true do end end) print('swallowed')",
         toolong},
        {"a loop in a coroutine", entry::timer, "coroutine.wrap(function() while true do end end)()",
         toolong},
        {"coroutines resumed again and again", entry::console,
         "while true do coroutine.resume(coroutine.create(function() while true do end end)) end", toolong},
        {"a tail call that never ends", entry::console, "local function f() return f() end f()", toolong},
        {"deep recursion", entry::hook, "local function f() return 1 + f() end f()", "stack overflow"},
        {"recursion through __index", entry::console,
         "local t = setmetatable({}, {__index = function(t, k) return t[k] end}) print(t.x)",
         "stack overflow"},
        {"recursion through pcall", entry::timer, "local function f() pcall(f) pcall(f) end f()", toolong},
        {"string.rep of a gigabyte", entry::console, "string.rep('x', 2^30)", "resulting string too large"},
        {"table.insert far below 1", entry::hook, "table.insert({}, -2^31 + 2, 1)",
         "position out of bounds)"},
        {"table.insert far above", entry::console, "table.insert({}, 2^31 - 1, 1)",
         "position out of bounds)"},
        {"unpack over the whole int range", entry::hook, "unpack({}, -2^31, 2^31 - 1)",
         "too many results to unpack"},
        {"200,000 optional items", entry::console, patternbomb, "pattern too complex"},
        {"200,000 optional items in gsub", entry::timer,
         "string.gsub(string.rep('a', 200000), string.rep('a?', 200000), '')", "pattern too complex"},
        {"a backtracking pattern", entry::console, backtracking, toolong},
        {"a backtracking pattern in a timer", entry::timer, backtracking, toolong},
        {"a backtracking pattern caught by pcall", entry::hook,
         "pcall(string.find, string.rep('a', 26), string.rep('a?', 26) .. string.rep('a', 26)) "
         "print('swallowed')",
         toolong},
        {"gsub calling a looping function", entry::console,
         "string.gsub('abc', '%w', function() while true do end end)", toolong},
        {"sorting a large table", entry::console,
         "local t = {} for i = 1, 2^20 do t[i] = -i end table.sort(t)", toolong},
        {"filling memory", entry::console,
         "local s, t = string.rep('x', 2^24), {} for i = 1, 1e9 do t[i] = s .. i end", "not enough memory",
         toolong},
        {"os.execute", entry::console, "os.execute('true')", "attempt to call field 'execute' (a nil value)"},
        {"io.popen", entry::console, "io.popen('true')", "attempt to call field 'popen' (a nil value)"},
        {"the settings files", entry::hook, "assert(io.open('sys/server.cfg'))",
         "sys/server.cfg: not in a folder scripts may use"},
        {"removing a settings file", entry::timer, "assert(os.remove('sys/server.cfg'))",
         "sys/server.cfg: not in a folder scripts may use"},
        {"loading from outside the folder", entry::console, "assert(loadfile('../x.lua'))",
         "cannot open ../x.lua: not in a folder scripts may use"},
        {"debug", entry::timer, "debug.sethook()", "attempt to index global 'debug' (a nil value)"},
        {"dofile", entry::console, "dofile('/etc/passwd')",
         "cannot open /etc/passwd: not in a folder scripts may use"},
    };
    for (const row& r : rows) {
        raise(r.how, r.body);
        const lines out = printed();
        ASSERT_EQ(out.size(), 1u) << r.name << ": " << ::testing::PrintToString(out);
        EXPECT_EQ(out[0].rfind("LUA ERROR: ", 0), 0u) << r.name << ": " << out[0];
        const auto endswith = [&](const char* end) {
            const std::string e = end == nullptr ? "\n" : end;
            return out[0].size() >= e.size() &&
                   out[0].compare(out[0].size() - e.size(), std::string::npos, e) == 0;
        };
        EXPECT_TRUE(endswith(r.error) || endswith(r.also)) << r.name << ": " << out[0];
        lua("freehook('always', 'hostile') freetimer()");
        stillruns(r.name);
    }
}

TEST_F(LuaHostile, PrecompiledChunksAreRefusedByEveryLoader) {
    // Text that starts as a precompiled chunk does.
    const std::string binary = "\x1bLua\x51";
    files::writefile("binary.lua", binary);
    luafile("binary.lua");
    lua(binary);
    lua("local f, e = loadstring('\\27Lua') print(tostring(f) .. ' ' .. e) "
        "f, e = load(function() if not done then done = true return '\\27Lua' end end) print(tostring(f) .. "
        "' ' .. e)");
    const std::string refused = "LUA ERROR: " + std::string(binarychunkrefused);
    const lines out = printed();
    ASSERT_EQ(out.size(), 4u) << ::testing::PrintToString(out);
    EXPECT_NE(out[0].find(binarychunkrefused), std::string::npos) << out[0];
    EXPECT_EQ(out[0].rfind("LUA ERROR: ", 0), 0u) << out[0];
    EXPECT_NE(out[1].find(binarychunkrefused), std::string::npos) << out[1];
    EXPECT_EQ(out[1].rfind("LUA ERROR: ", 0), 0u) << out[1];
    EXPECT_EQ(out[2], "nil " + std::string(binarychunkrefused));
    EXPECT_EQ(out[3], "nil " + std::string(binarychunkrefused));
    stillruns("binary chunks");
}

TEST_F(LuaHostile, ResetAndMapChangeFromAHookOrATimerHappenAfterTheScriptReturned) {
    struct row {
        const char* name;
        entry how;
        const char* command;
        lines want;
    };
    // The map loads while the script runs; the state it runs in goes after.
    const row rows[] = {
        {"luareset from a hook", entry::hook, "luareset", {"goes on function"}},
        {"luareset from a timer", entry::timer, "luareset", {"goes on function"}},
        {"map from a hook", entry::hook, "map yard", {"load map 'yard'", "goes on function"}},
        {"map from a timer", entry::timer, "map yard", {"load map 'yard'", "goes on function"}},
    };
    for (const row& r : rows) {
        // Outside a game the map command starts the server again at once.
        gamestate = gs_menu;
        // A hook function after the hostile one is not called once the reset waits.
        lua("function other() print('other') end addhook('always', 'other', 1)");
        raise(r.how, std::string("parse('") + r.command + "') print('goes on ' .. type(hostile))");
        lines out;
        for (const std::string& l : printed())
            if (l.find("Server started") == std::string::npos) out.push_back(l);
        // The script ran to its end in the old state; then the new state has
        // no hooks, timers or functions of the old one.
        EXPECT_EQ(out, r.want) << r.name;
        ASSERT_NE(luastate, nullptr) << r.name;
        EXPECT_EQ(luatimercount, 0) << r.name;
        EXPECT_EQ(luahookcount, 0) << r.name;
        lua("print(type(hostile) .. ' ' .. type(other))");
        EXPECT_EQ(printed(), (lines{"nil nil"})) << r.name;
        gamestate = gs_game;
        stillruns(r.name);
    }
}

// Patterns mutated from well-formed ones, run as scripts: each ends in its
// result or an error, never in a crash, and the state goes on.
TEST_F(LuaHostile, MutatedPatternsNeverCrash) {
    const std::vector<std::string> seeds = {"^(%w+)%s*=%s*(%d+)$", "%b()%f[%a]%a+", "(a)(b?)%2%1[^%]x-z]*",
                                            "()a-b+.?$", "[%a_][%w_]*"};
    lua("subject = 'ab = 12 (x) a_b ]z aabba'");
    const Mutator mutate{"%()[]^$*+-?.ab1f", 6, 8, 300};
    int runs = 0;
    runmutations(seeds, 20261215, 5, 60, mutate, [&](const std::string& pattern) {
        std::string quoted;
        for (const char c : pattern) {
            quoted += '\\';
            quoted += std::to_string(static_cast<unsigned char>(c));
        }
        lua("local p = '" + quoted +
            "' pcall(string.find, subject, p) pcall(string.match, subject, p) "
            "pcall(string.gsub, subject, p, '%0') pcall(function() for a in string.gmatch(subject, p) do end "
            "end)");
        const lines out = printed();
        // A pattern that backtracks past the budget ends in the one line.
        ASSERT_TRUE(out.empty() || (out.size() == 1 && out[0].find(toolong) != std::string::npos))
            << pattern << ": " << ::testing::PrintToString(out);
        ++runs;
    });
    EXPECT_GT(runs, 0);
    stillruns("mutated patterns");
}

} // namespace
} // namespace fw::testing
