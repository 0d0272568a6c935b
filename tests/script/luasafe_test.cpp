// What a script can reach of Lua's standard library, and the library
// functions that keep their work bounded: loaders that refuse precompiled
// chunks, an xpcall whose handler runs after the error, table.insert within
// the sequence, string.rep under its size.
#include "script/luastate.h"
#include "support/luasandbox.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fw {
namespace {

using testing::luasandbox;

// Each name is evaluated as an expression inside type(), so indexing a table that is gone would
// raise instead of answering nil. The io, os and package entries therefore also require those
// tables to remain, with just the listed fields missing. The entry ('').dump reaches for the same
// function through the metatable that strings share.
TEST(LuaSafe, ProcessesCModulesAndDebugAreOutOfReach) {
    luasandbox box;
    for (const char* name : {"io.popen", "io.tmpfile", "io.read", "io.write", "io.input", "io.output", "io.stdin",
                             "io.stdout", "io.stderr", "os.execute", "os.exit", "os.getenv", "os.tmpname",
                             "os.setlocale", "module", "package.loadlib", "package.cpath", "package.loaders",
                             "package.preload", "package.seeall", "debug", "newproxy", "string.dump",
                             ("('').dump")})
        EXPECT_EQ(box.show("type(" + std::string(name) + ")"), "true \"nil\"") << name;
    // The file functions are there, confined (tests/script/luafiles_test.cpp).
    for (const char* name : {"os.time", "os.clock", "os.date", "os.difftime", "load", "loadstring", "pcall",
                             "xpcall", "coroutine.wrap", "table.insert", "table.sort", "string.rep",
                             "string.gsub", "math.floor", "setmetatable", "io.open", "io.lines", "io.close",
                             "io.type", "os.remove", "os.rename", "dofile", "loadfile", "require"})
        EXPECT_EQ(box.show("type(" + std::string(name) + ")"), "true \"function\"") << name;
    // The star-t format makes os.date return a table, and difftime gives 5 - 2 = 3. Numbers are
    // shown bare and strings in quotes, which is how the expectations below tell the two apart.
    EXPECT_EQ(box.show("type(os.date('*t', 0)), os.difftime(5, 2)"), "true \"table\" 3");
}

// A real precompiled chunk, made by a plain Lua state with string.dump.
std::string binarychunk() {
    // The deleter closes the state on both ways out of the function, the early return included.
    std::unique_ptr<lua_State, decltype(&lua_close)> full{luaL_newstate(), &lua_close};
    lua_State* L = full.get();
    luaL_openlibs(L);
    // luaL_dostring answers non-zero on failure. The empty string returned then fails the
    // signature check in the test that calls this.
    if (luaL_dostring(L, "return string.dump(function() return 42 end)") != 0) return "";
    size_t len = 0;
    // The pointer belongs to a string inside the state, so the bytes must be copied before the
    // state closes. The copy goes by length because a dumped chunk contains zero bytes.
    const char* s = lua_tolstring(L, -1, &len);
    return std::string(s, len);
}

TEST(LuaSafe, EveryLoaderRefusesPrecompiledChunks) {
    const std::string chunk = binarychunk();
    // Escape followed by Lua is the signature that starts a precompiled chunk. Without this check,
    // a failed dump would be loaded as text and the refusals below would test nothing.
    ASSERT_EQ(chunk.substr(0, 4), "\x1bLua");
    luasandbox box;
    lua_pushlstring(box.L, chunk.data(), chunk.size());
    lua_setglobal(box.L, "chunk");
    // The leading true means the loader itself did not raise: a refusal is reported as nil plus a
    // message, like a syntax error.
    const std::string refused = "true nil \"" + std::string(binarychunkrefused) + "\"";
    EXPECT_EQ(box.show("loadstring(chunk)"), refused);
    EXPECT_EQ(box.show("loadstring(chunk, 'name')"), refused);
    EXPECT_EQ(box.show("load(coroutine.wrap(function() coroutine.yield(chunk) end))"), refused);
    // A byte at a time, and after an empty piece, which ends the chunk for
    // the parser.
    EXPECT_EQ(box.show("load(string.gmatch(chunk, '.'))"), refused);
    EXPECT_EQ(box.show("load(coroutine.wrap(function() coroutine.yield('') coroutine.yield(chunk) end))"),
              refused);
    // The program's own loading path.
    lua_settop(box.L, 0);
    // The status is the one for a syntax error and the message is left on top of the stack.
    // Clearing the stack before and after keeps that message apart from what other checks leave.
    EXPECT_EQ(loadtextchunk(box.L, chunk.data(), chunk.size(), "=file"), LUA_ERRSYNTAX);
    EXPECT_STREQ(lua_tostring(box.L, -1), binarychunkrefused);
    lua_settop(box.L, 0);
    // Text still loads, through every loader.
    EXPECT_EQ(box.show("loadstring('return 1 + 1')()"), "true 2");
    // The pattern cuts the twelve characters into six pieces of two, so text that arrives in parts
    // must still be joined into one chunk, giving 9.
    EXPECT_EQ(box.show("load(string.gmatch('return 3 * 3', '..?'))()"), "true 9");
    EXPECT_EQ(box.show("loadstring('return +')"),
              "true nil \"[string \\\"return +\\\"]:1: unexpected symbol near '+'\"");
    const std::string text = "return 7";
    ASSERT_EQ(loadtextchunk(box.L, text.data(), text.size(), "=file"), 0);
    ASSERT_EQ(lua_pcall(box.L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tointeger(box.L, -1), 7);
}

// A count hook like the budget's: every `every` instructions it counts, and
// the first time after `trip` is set it raises.
int hookcalls;
// One shot: set by the test, cleared by the hook when it raises.
bool trip;
void counthook(lua_State* L, lua_Debug*) {
    ++hookcalls;
    // The flag has to be cleared first because luaL_error does not return. If it stayed set, the
    // next count inside the error handler would raise again and the handler could not finish.
    if (trip) {
        trip = false;
        luaL_error(L, "stopped");
    }
}

TEST(LuaSafe, XpcallRunsItsHandlerAfterTheErrorUnderTheCountHook) {
    luasandbox box;
    EXPECT_EQ(box.show("xpcall(function() return 1, 2 end, print)"), "true true 1 2");
    EXPECT_EQ(box.show("xpcall(function() error('x', 0) end, function(e) return 'handled ' .. e end)"),
              "true false \"handled x\"");
    // An error raised in the handler, or a handler that cannot be called, replaces the original
    // error with one fixed text; xpcall still returns false and does not raise.
    EXPECT_EQ(box.show("xpcall(function() error('x', 0) end, function(e) error('again') end)"),
              "true false \"error in error handling\"");
    EXPECT_EQ(box.show("xpcall(function() error('x', 0) end, 'not a function')"),
              "true false \"error in error handling\"");
    EXPECT_EQ(box.show("xpcall(print)"), "false \"bad argument #2 to 'xpcall' (value expected)\"");

    // The hook's own error ends the loop; Lua would run the handler with
    // hooks off, so a handler that loops would never be stopped.
    ASSERT_EQ(box.run("function handler(e) local n = 0 for i = 1, 100000 do n = n + 1 end return e end"), "");
    hookcalls = 0;
    trip = true;
    lua_sethook(box.L, counthook, LUA_MASKCOUNT, 1000);
    EXPECT_EQ(box.run("return show(xpcall(function() while true do end end, handler))"), "false \"stopped\"");
    const int inloop = 1;
    // One call comes from the endless loop, which is stopped at its first count. The handler's
    // loop runs two instructions a round, so 100,000 rounds give about 200 calls at one per 1000
    // instructions. With hooks off in the handler the count would stay at 1.
    EXPECT_GT(hookcalls, inloop + 100); // the handler's 100,000 rounds ran under the hook
    lua_sethook(box.L, nullptr, 0, 0);
}

TEST(LuaSafe, TableInsertTakesOnlyThePlacesOfTheSequence) {
    luasandbox box;
    const std::string outofbounds =
        "false \"bad argument #2 to 'insert' (position out of bounds)\" \"a b c\"";
    struct insertcase {
        const char* call;
        const char* want;
    };
    // Three elements leave places 1 to 4, where 4 appends. A fraction is cut, so 2.9 inserts at 2,
    // and the text '3' counts as the number 3. The far ends of the integer range, not-a-number and
    // infinity must all be refused, with t unchanged.
    const insertcase cases[] = {
        {"table.insert(t, 'x')", "true \"a b c x\""},
        {"table.insert(t, 1, 'x')", "true \"x a b c\""},
        {"table.insert(t, 2, 'x')", "true \"a x b c\""},
        {"table.insert(t, 4, 'x')", "true \"a b c x\""},
        {"table.insert(t, 2.9, 'x')", "true \"a x b c\""},
        {"table.insert(t, '3', 'x')", "true \"a b x c\""},
        {"table.insert(t, 0, 'x')", outofbounds.c_str()},
        {"table.insert(t, 5, 'x')", outofbounds.c_str()},
        {"table.insert(t, -2^31 + 2, 'x')", outofbounds.c_str()},
        {"table.insert(t, 2^31 - 1, 'x')", outofbounds.c_str()},
        {"table.insert(t, 0/0, 'x')", outofbounds.c_str()},
        {"table.insert(t, 1/0, 'x')", outofbounds.c_str()},
        {"table.insert(t, 1, 2, 3)", "false \"wrong number of arguments to 'insert'\" \"a b c\""},
        {"table.insert('t', 1)",
         "false \"bad argument #1 to 'insert' (table expected, got string)\" \"a b c\""},
    };
    for (const insertcase& c : cases) {
        // The table is a global rebuilt for every case, since an insert that succeeds changes it
        // and the concat after the pcall must still see it.
        ASSERT_EQ(box.run("t = {'a', 'b', 'c'}"), "");
        const std::string got = box.run(std::string("local ok, e = pcall(function() ") + c.call +
                                        " end) return show(ok, e) .. ' \"' .. table.concat(t, ' ') .. '\"'");
        // Two things are stripped: the position in front of an error text, and the nil shown for e
        // when the call succeeded. So true nil "a b c x" is compared as true "a b c x". Just one
        // alternative can match, which leaves the other group empty.
        EXPECT_EQ(std::regex_replace(got, std::regex("^(false \")case:1: |^(true) nil"), "$1$2"), c.want)
            << c.call;
    }
    // In an empty table the one valid place is 1, just past the end.
    EXPECT_EQ(box.show("(function() local t = {} table.insert(t, 1, 'x') return #t, t[1] end)()"),
              "true 1 \"x\"");
}

TEST(LuaSafe, StringRepRefusesResultsOverSixteenMegabytes) {
    luasandbox box;
    const std::string toolarge = "false \"resulting string too large\"";
    EXPECT_EQ(box.show("string.rep('x', 2^30)"), toolarge);
    EXPECT_EQ(box.show("string.rep('x', 1/0)"), toolarge);
    // The limit is 16 * 2^20 = 16777216 bytes of result, not a number of repeats: 'ab' taken 8 *
    // 2^20 times lands exactly on it and passes, one repeat more is refused.
    EXPECT_EQ(box.show("string.rep('x', 16 * 2^20 + 1)"), toolarge);
    EXPECT_EQ(box.show("string.rep('ab', 8 * 2^20 + 1)"), toolarge);
    EXPECT_EQ(box.show("#string.rep('ab', 8 * 2^20)"), "true 16777216");
    // An empty string stays empty however often it is repeated, so a huge count is accepted;
    // not-a-number and negative counts give an empty result.
    EXPECT_EQ(box.show("string.rep('', 2^30), string.rep('x', 0/0), string.rep('x', -2^40)"),
              "true \"\" \"\" \"\"");
}

// Lua 5.1's own unpack crashes the process on the far ranges.
TEST(LuaSafe, UnpackRefusesRangesTooLongForTheStack) {
    luasandbox box;
    const std::string toomany = "false \"too many results to unpack\"";
    struct unpackcase {
        const char* call;
        std::string want;
    };
    // The number of results decides, not the size of the indexes. From -1 to 1 is three values,
    // two of them nil, while -2^31 to 2^31 - 1 would be 2^32, more than a 32-bit int can count.
    // The pair ending at 2^31 - 1 is allowed, so a loop over it must not step its index past the
    // largest int.
    const unpackcase cases[] = {
        {"unpack({1, 2, 3})", "true 1 2 3"},
        {"unpack({1, 2, 3}, 2)", "true 2 3"},
        {"unpack({1, 2, 3}, -1, 1)", "true nil nil 1"},
        {"unpack({1, 2, 3}, 3, 2)", "true"},
        {"unpack({}, -2^31, 2^31 - 1)", toomany},
        {"unpack({}, 0, 2^31 - 1)", toomany},
        {"unpack({}, 0/0, 2^31 - 1)", toomany},
        {"unpack({}, -1/0, 1/0)", toomany},
        {"unpack({}, 1, 1e6)", toomany},
        {"unpack({}, 2^31 - 2, 2^31 - 1)", "true nil nil"},
        {"unpack({}, 1/0)", "true"},
    };
    for (const unpackcase& c : cases)
        EXPECT_EQ(std::regex_replace(box.show(c.call), std::regex("\"case:1: "), "\""), c.want) << c.call;
}

TEST(LuaSafe, TableSortStillSorts) {
    luasandbox box;
    EXPECT_EQ(box.show("(function() local t = {3, 1, 2} table.sort(t) return unpack(t) end)()"),
              "true 1 2 3");
    EXPECT_EQ(box.show("(function() local t = {3, 1, 2} table.sort(t, function(a, b) return a > b end) "
                       "return unpack(t) end)()"),
              "true 3 2 1");
    // A comparator of the wrong type is refused even for an empty table, where it would not be
    // called.
    EXPECT_EQ(box.show("table.sort({}, 5)"),
              "false \"bad argument #2 to 'sort' (function expected, got number)\"");
}

} // namespace
} // namespace fw
