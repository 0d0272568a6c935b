// A fuzz target for the script API: the input's bytes choose API functions
// (any of the 63 a state registers, the bots' included) and their arguments
// from values of every Lua type that scripts pass by mistake or on purpose
// (nil, booleans, ids 0, -1, 33, 65535, numbers that are not numbers or
// too large for any id, tables, functions, dotted names, paths with ".."),
// and calls them one after another on the hosted fixture game
// (support/luafixture.h), as Lua calls them, each in a protected call. No
// call may make a bad access or undefined arithmetic, and each must leave the
// stack as it found it apart from its results; afterwards the state still
// answers.
//
// Function bytes past the API's functions choose instead a library or API
// function whose work the entry's budget charges by the byte or element
// (string functions, `..` also in a coroutine, the loaders, the table walks, collectgarbage,
// vars, funcs, print, parse), called through the console's way in, as an
// entry call, on a text or table whose size the first argument byte chooses
// (up to 4 MB, or 100,000 elements): it runs, or ends with the budget's or
// an argument error, and the state answers afterwards.
//
// Input: calls of [function byte][argument count byte][one byte per
// argument], up to 64, until the bytes end.
//
// The same entry point serves the libFuzzer program of the clang build
// (lua_fuzz; its build defines FW_FUZZ_ENTRY) and the seeded mutation test in
// lua_fuzz_test.cpp that every build runs.
#include "support/luafixture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace fw {

namespace {

[[noreturn]] void fail(const char* what, const char* function) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("lua_fuzz: %s: %s\n", function, what);
    std::fflush(stdout);
    std::abort();
}

// The argument values an input can choose, by its byte modulo their count.
enum class argkind { nil, boolean, number, text, emptytable, listtable, function };
struct argvalue {
    argkind kind;
    double number;
    const char* text;
};
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const argvalue argvalues[] = {
    {argkind::nil, 0, nullptr},
    {argkind::boolean, 1, nullptr},
    {argkind::boolean, 0, nullptr},
    {argkind::number, 0, nullptr},
    {argkind::number, -1, nullptr},
    {argkind::number, 1, nullptr},
    {argkind::number, 2, nullptr},
    {argkind::number, 3, nullptr},
    {argkind::number, 4, nullptr},
    {argkind::number, 6, nullptr},
    {argkind::number, 7, nullptr},
    {argkind::number, 21, nullptr},
    {argkind::number, 30, nullptr},
    {argkind::number, 32, nullptr},
    {argkind::number, 33, nullptr},
    {argkind::number, 99, nullptr},
    {argkind::number, 100, nullptr},
    {argkind::number, 255, nullptr},
    {argkind::number, 65535, nullptr},
    {argkind::number, 65536, nullptr},
    {argkind::number, 2.5, nullptr},
    {argkind::number, -0.5, nullptr},
    {argkind::number, 1e-300, nullptr},
    {argkind::number, 2147483647, nullptr},
    {argkind::number, -2147483648.0, nullptr},
    {argkind::number, 2147483648.0, nullptr},
    {argkind::number, 9007199254740992.0, nullptr}, // 2^53
    {argkind::number, 1e300, nullptr},
    {argkind::number, nan, nullptr},
    {argkind::number, inf, nullptr},
    {argkind::number, -inf, nullptr},
    {argkind::text, 0, "table"},
    {argkind::text, 0, "tableliving"},
    {argkind::text, 0, "team2living"},
    {argkind::text, 0, "exists"},
    {argkind::text, 0, "x"},
    {argkind::text, 0, "ip"},
    {argkind::text, 0, "typename"},
    {argkind::text, 0, "str9"},
    {argkind::text, 0, "int0"},
    {argkind::text, 0, "nextmap"},
    {argkind::text, 0, "sv_rcon"},
    {argkind::text, 0, "sv_name"},
    {argkind::text, 0, "join"},
    {argkind::text, 0, "second"},
    {argkind::text, 0, "hook_ms100"},
    {argkind::text, 0, "a.b.c"},
    {argkind::text, 0, "string.rep"},
    {argkind::text, 0, ".."},
    {argkind::text, 0, "../../sys/server.cfg"},
    {argkind::text, 0, "gfx/../../x.png"},
    {argkind::text, 0, "<spraylogo>"},
    {argkind::text, 0, "/etc/passwd"},
    {argkind::text, 0, "c:\\x.bmp"},
    {argkind::text, 0, "Title,Entry|right,(x\\)|y\\|z@b"},
    {argkind::text, 0, "7"},
    {argkind::text, 0, "1e9"},
    {argkind::text, 0, ""},
    {argkind::text, 0,
     "\xA9"
     "255000000red"},
    {argkind::emptytable, 0, nullptr},
    {argkind::listtable, 0, nullptr},
    {argkind::function, 0, nullptr},
};
constexpr size_t argvaluecount = sizeof argvalues / sizeof argvalues[0];

struct callargs {
    const uint8_t* bytes;
    size_t count;
};

void pushargs(lua_State* L, const void* p) {
    const auto* a = static_cast<const callargs*>(p);
    for (size_t i = 0; i < a->count; ++i) {
        const argvalue& v = argvalues[a->bytes[i] % argvaluecount];
        switch (v.kind) {
        case argkind::nil:
            lua_pushnil(L);
            break;
        case argkind::boolean:
            lua_pushboolean(L, v.number != 0);
            break;
        case argkind::number:
            lua_pushnumber(L, v.number);
            break;
        case argkind::text:
            lua_pushstring(L, v.text);
            break;
        case argkind::emptytable:
            lua_newtable(L);
            break;
        case argkind::listtable:
            lua_newtable(L);
            lua_pushnumber(L, 1);
            lua_rawseti(L, -2, 1);
            break;
        case argkind::function:
            lua_getglobal(L, "print");
            break;
        }
    }
}

// The most calls one input makes.
constexpr int maxcalls = 64;

// The charged calls; `N` is the size, `S` a text of N bytes and `T` a list
// of N texts, made inside the same entry.
const char* const chargedcalls[] = {
    "S:upper()",
    "S:reverse()",
    "S:lower()",
    "S:sub(2)",
    "string.format('%s%s', S, S)",
    "local c = S .. S",
    "local c = S .. 'y' for i = 1, 1000 do c = S .. 'y' end",
    "coroutine.wrap(function() local c = S .. 'y' for i = 1, 1000 do c = S .. 'y' end end)()",
    "loadstring(S)",
    "table.concat(T, ',')",
    "table.maxn(T)",
    "table.remove(T, 1)",
    "table.insert(T, 1, 'x')",
    "table.sort(T)",
    "table.foreach(T, getmetatable)",
    "table.foreachi(T, getmetatable)",
    "collectgarbage('collect')",
    "collectgarbage('step', N)",
    "vars()",
    "funcs()",
    "print(S)",
    "parse(S)",
    "msg(S)",
    "timer(0, 'print', S)",
    "addhook('join', S)",
    "unpack(T)",
};
constexpr size_t chargedcount = sizeof chargedcalls / sizeof chargedcalls[0];

void callcharged(size_t which, uint8_t sizebyte) {
    // Sizes from 1 to 2^22, each power of two as often.
    const long n = 1L << (sizebyte % 23);
    const long elements = n < 100000 ? n : 100000;
    std::string chunk = "local N = ";
    chunk += std::to_string(n);
    chunk += " local S = string.rep('x', N) local T = {} for i = 1, ";
    chunk += std::to_string(elements);
    chunk += " do T[i] = 'x' end ";
    chunk += chargedcalls[which];
    luastring(chunk, 0, 0);
    if (lua_gettop(luastate) != 0) fail("the call left values on the stack", chargedcalls[which]);
}

} // namespace

int luafuzzone(const uint8_t* data, size_t size) {
    testing::hostedluagame();
    size_t at = 0;
    for (int n = 0; n < maxcalls && at + 2 <= size; ++n) {
        const size_t pick = data[at] % (luafunctioncount + chargedcount);
        const size_t count = std::min<size_t>(data[at + 1] % 5, size - at - 2);
        const callargs args{data + at + 2, count};
        at += 2 + count;
        if (pick >= size_t(luafunctioncount)) {
            if (luastate) callcharged(pick - luafunctioncount, count > 0 ? args.bytes[0] : 0);
            continue;
        }
        const luafunction& f = luafunctions[pick];
        const testing::apicall r = testing::callapi(f.fn, pushargs, &args);
        if (!r.raised && !r.clean) fail("the stack is not as the function found it", f.name);
        if (lua_gettop(luastate) != 0) fail("the call left values on the stack", f.name);
    }
    if (luastate && testing::luaeval("player(1, 'exists')") != "true")
        fail("the state no longer answers", "player");
    // The next input starts from a process reset of its own.
    testing::closeluafixture();
    return 0;
}

} // namespace fw

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fw::luafuzzone(data, size);
}
#endif
