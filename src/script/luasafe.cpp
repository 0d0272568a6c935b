#include "script/luastate.h"

#include <lua.hpp>

namespace fw {

namespace {
int openall(lua_State* L) {
    const lua_CFunction libs[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math};
    for (lua_CFunction lib : libs) {
        lua_pushcfunction(L, lib);
        lua_call(L, 0, 0);
    }
    return 0;
}
} // namespace

// Stand-in: opens base without dofile, loadfile and newproxy, load and
// loadstring for text only, table, string without dump and with its own
// bounded pattern matcher, math, and os with time, clock, date and difftime
// only (src/script/luasafe.cpp). This one opens base, table, string and math
// as Lua has them.
void opensafelibs(lua_State* L) {
    lua_cpcall(L, openall, nullptr);
}

} // namespace fw
