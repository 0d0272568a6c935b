// The script API's argument readers, as a script function meets them: each
// value is passed to a C function through a protected call, which either
// gives back what the reader read or fails with Lua's argument error.
#include "script/luaapi.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace fw {
namespace {

using value = std::variant<std::monostate, bool, double, std::string>; // monostate: nil

// Owns one Lua state and closes it on scope exit, so the early return in read releases it too. No
// standard libraries are opened, since the readers are called straight from C.
struct state {
    std::unique_ptr<lua_State, decltype(&lua_close)> L{luaL_newstate(), &lua_close};
};

// Leaves exactly one value on the stack whichever alternative v holds, which is what the argument
// count of 1 in read's lua_pcall relies on.
void push(lua_State* L, const value& v) {
    if (std::holds_alternative<bool>(v)) lua_pushboolean(L, std::get<bool>(v) ? 1 : 0);
    else if (std::holds_alternative<double>(v)) lua_pushnumber(L, std::get<double>(v));
    else if (std::holds_alternative<std::string>(v)) {
        const std::string& s = std::get<std::string>(v);
        // The length is passed so that a zero byte inside the text does not end it.
        lua_pushlstring(L, s.data(), s.size());
    } else lua_pushnil(L);
}

// Calls `reader` on the value in a protected call: what it read, or
// nothing when it raised (the error text must then be an argument error).
template <typename T> std::optional<T> read(const value& v, T (*reader)(lua_State*)) {
    state s;
    lua_State* L = s.L.get();
    // The reader travels as the closure's upvalue because only a lambda without captures converts
    // to a lua_CFunction.
    lua_pushlightuserdata(L, reinterpret_cast<void*>(reader));
    lua_pushcclosure(
        L,
        [](lua_State* l) -> int {
            auto* r = reinterpret_cast<T (*)(lua_State*)>(lua_touserdata(l, lua_upvalueindex(1)));
            const T got = r(l);
            if constexpr (std::is_same_v<T, int>) lua_pushinteger(l, got);
            else lua_pushlstring(l, got.data(), got.size());
            return 1;
        },
        1);
    push(L, v);
    // The closure and its one argument are consumed here, leaving either the single result or the
    // error message on top.
    if (lua_pcall(L, 1, 1, 0) != 0) {
        const std::string error = lua_tostring(L, -1);
        // This check does not stop the test, but a reader that raises some other error still fails
        // it, even in a row that expects nothing.
        EXPECT_NE(error.find("bad argument #1"), std::string::npos) << error;
        return std::nullopt;
    }
    // The cast loses nothing, as the closure pushed an int.
    if constexpr (std::is_same_v<T, int>) return int(lua_tointeger(L, -1));
    else {
        size_t len = 0;
        const char* t = lua_tolstring(L, -1, &len);
        // Copied out with its length before s closes the state that owns the bytes.
        return std::string(t, len);
    }
}

int readint(lua_State* L) { return luaint(L, 1); }
// The fallback -100 is no other row's result, so it shows that the default was taken.
int readoptint(lua_State* L) { return luaoptint(L, 1, -100); }
std::string readtext(lua_State* L) { return luatext(L, 1); }
std::string readopttext(lua_State* L) { return luaopttext(L, 1, "none"); }

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct intcase {
    const char* name;
    value in;
    std::optional<int> want;    // nothing: the argument error
    std::optional<int> wantopt; // the same through the optional reader
};

// The range applies after rounding: 2147483647.5 lies halfway, goes to the even 2147483648 and is
// refused, while 2.5 gives 2 and 3.5 gives 4. Only nil separates the two readers; a wrong type or
// an unusable number fails in both.
TEST(LuaArgs, IntegersRoundToNearestWithHalvesToEvenAndRefuseWhatNoIntHolds) {
    const intcase cases[] = {
        {"whole", 42.0, 42, 42},
        {"up", 3.7, 4, 4},
        {"down", 3.2, 3, 3},
        {"half to even below", 2.5, 2, 2},
        {"half to even above", 3.5, 4, 4},
        {"negative half", -2.5, -2, -2},
        {"negative half above", -3.5, -4, -4},
        {"largest int", 2147483647.0, 2147483647, 2147483647},
        {"smallest int", -2147483648.0, -2147483648, -2147483648},
        {"rounds past the largest", 2147483647.5, std::nullopt, std::nullopt},
        {"one past the largest", 2147483648.0, std::nullopt, std::nullopt},
        {"one past the smallest", -2147483649.0, std::nullopt, std::nullopt},
        {"huge", 1e300, std::nullopt, std::nullopt},
        {"not a number", nan, std::nullopt, std::nullopt},
        {"infinity", inf, std::nullopt, std::nullopt},
        {"minus infinity", -inf, std::nullopt, std::nullopt},
        {"numeric text", std::string("12.5"), 12, 12},
        {"other text", std::string("twelve"), std::nullopt, std::nullopt},
        {"boolean", true, std::nullopt, std::nullopt},
        {"nil", std::monostate{}, std::nullopt, -100},
    };
    for (const intcase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read<int>(c.in, readint), c.want);
        EXPECT_EQ(read<int>(c.in, readoptint), c.wantopt);
    }
}

TEST(LuaArgs, TextsKeepEveryByteAndTakeNumbersAsLuaWritesThem) {
    EXPECT_EQ(read<std::string>(std::string("abc"), readtext), "abc");
    // The explicit 4 covers a, the zero byte, b and 0xe9; without it the string would end after a.
    EXPECT_EQ(read<std::string>(std::string("a\0b\xe9", 4), readtext), std::string("a\0b\xe9", 4));
    EXPECT_EQ(read<std::string>(12.0, readtext), "12");
    EXPECT_EQ(read<std::string>(true, readtext), std::nullopt);
    EXPECT_EQ(read<std::string>(std::monostate{}, readtext), std::nullopt);
    EXPECT_EQ(read<std::string>(std::monostate{}, readopttext), "none");
    // Empty text is a value of its own, so the default does not replace it.
    EXPECT_EQ(read<std::string>(std::string(""), readopttext), "");
}

} // namespace
} // namespace fw
