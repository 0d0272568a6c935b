// Script functions on the game's hooks, for the tests of the event sites: a
// real Lua state on the host whose hooked functions note each call in the
// call log as "hook NAME ARG ...", so that a test reads one ordered record
// of what the code did with the hooks' calls in their place,
// and whose functions decide what a test wants them to decide.
#pragma once

#include "base/hooktable.h"
#include "base/state.h"
#include "base/text.h"
#include "script/lua.h"
#include "support/calllog.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fw::testing {

namespace hookscript {

// What `act(name, ...)` runs, by name, with the numbers after the name;
// startscripts empties it.
using action = std::function<void(const std::vector<int>& args)>;
inline std::map<std::string, action>& actions() {
    static std::map<std::string, action> m;
    return m;
}

// notehook(...): notes "hook" and its arguments as the game passed them.
inline int notehook(lua_State* L) {
    std::string line;
    const int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) line += ' ';
        if (lua_type(L, i) == LUA_TNUMBER) {
            const double v = lua_tonumber(L, i);
            line += v == std::trunc(v) && std::fabs(v) < 1e15 ? itos(int64_t(v)) : ftos(float(v));
        } else if (lua_type(L, i) == LUA_TBOOLEAN) {
            line += lua_toboolean(L, i) ? "true" : "false";
        } else if (lua_type(L, i) == LUA_TSTRING) {
            size_t len = 0;
            const char* s = lua_tolstring(L, i, &len);
            line.append(s, len);
        } else {
            line += lua_typename(L, lua_type(L, i));
        }
    }
    calllog::note("hook", line);
    return 0;
}

// act(name, ...): runs the test's action of that name with the numbers
// after the name (the hook's arguments, say).
inline int act(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    std::vector<int> args;
    for (int i = 2; i <= lua_gettop(L); ++i) args.push_back(int(lua_tointeger(L, i)));
    const auto it = actions().find(name != nullptr ? name : "");
    if (it != actions().end()) it->second(args);
    return 0;
}

inline int registerfunctions(lua_State* L) {
    lua_register(L, "notehook", notehook);
    lua_register(L, "act", act);
    return 0;
}

} // namespace hookscript

// Makes the host's Lua state (hosting 1) with notehook and act, the hooks
// named as at start-up.
inline void startscripts() {
    hosting = 1;
    inithooknames();
    luareset();
    hookscript::actions().clear();
    ASSERT_NE(luastate, nullptr);
    ASSERT_EQ(lua_cpcall(luastate, hookscript::registerfunctions, nullptr), 0);
}

// Attaches to `hook` a script function that notes its call and then runs
// `then`: Lua statements such as "return 1", or "act('x', ...)" to run
// `action` registered as "x" with the hook's arguments.
inline void watchhook(const std::string& hook, const std::string& then = "", const std::string& actname = "",
                      hookscript::action action = {}) {
    if (action) hookscript::actions()[actname] = std::move(action);
    const std::string fn = "watch_" + hook;
    ASSERT_EQ(luastring("function " + fn + "(...) notehook('" + hook + "', ...) " + then + " end addhook('" +
                            hook + "', '" + fn + "')",
                        0, 0),
              0);
}

// The same with an action that takes no arguments.
inline void watchhook(const std::string& hook, const std::string& then, const std::string& actname,
                      std::function<void()> action) {
    watchhook(hook, then, actname, [action](const std::vector<int>&) { action(); });
}

} // namespace fw::testing
