// A bare Lua state with the scripts' standard library and nothing of the
// game, for tests of the library itself: Lua text in, its results shown as
// one line out.
#pragma once

#include "script/luastate.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

namespace fw::testing {

// Shows values as one line: strings quoted by string.format's %q, the rest
// by tostring; `collect` runs an iterator to its end; `members` lists the
// byte ranges a one-character pattern matches.
inline constexpr char luashowprelude[] = R"~(
function show(...)
  local t = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    if type(v) == 'string' then t[#t + 1] = string.format('%q', v) else t[#t + 1] = tostring(v) end
  end
  return table.concat(t, ' ')
end
function collect(f, s, v)
  local t = {}
  while true do
    local r = {f(s, v)}
    if r[1] == nil then break end
    v = r[1]
    for i = 1, #r do t[#t + 1] = r[i] end
  end
  return unpack(t)
end
function members(p)
  local t, from = {}, nil
  for c = 0, 256 do
    local m = c < 256 and string.find(string.char(c), '^' .. p .. '$') ~= nil
    if m and not from then from = c end
    if not m and from then t[#t + 1] = (from == c - 1) and tostring(from) or (from .. '-' .. (c - 1)); from = nil end
  end
  return table.concat(t, ',')
end
)~";

struct luasandbox {
    std::unique_ptr<lua_State, decltype(&lua_close)> state{luaL_newstate(), &lua_close};
    lua_State* L = state.get();

    luasandbox() {
        opensafelibs(L);
        EXPECT_EQ(run(luashowprelude), "");
    }

    // Runs `text` as a chunk; its one result as a string, or the error
    // without the chunk's position.
    std::string run(const std::string& text) {
        const int top = lua_gettop(L);
        std::string out;
        if (loadtextchunk(L, text.data(), text.size(), "=case") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            size_t len = 0;
            const char* e = lua_tolstring(L, -1, &len);
            out = "error: " +
                  std::regex_replace(std::string(e ? e : "", len), std::regex("^case:[0-9]+: "), "");
        } else if (lua_isstring(L, -1)) {
            size_t len = 0;
            const char* s = lua_tolstring(L, -1, &len);
            out.assign(s, len);
        }
        lua_settop(L, top);
        return out;
    }

    // The results of `expr` in a protected call, shown as one line: "true"
    // and the values, or "false" and the error without its position.
    std::string show(const std::string& expr) {
        const std::string line = run("return show(pcall(function() return " + expr + " end))");
        return std::regex_replace(line, std::regex("^false \"case:[0-9]+: "), "false \"");
    }
};

} // namespace fw::testing
