/*
 * Pushes answers onto the Lua stack and returns how many were pushed, so a C function can return a
 * helper's value directly; a new table instead stays on top while setkey fills it.
 */
#include "script/luapush.h"

#include <lua.hpp>

namespace fw {

std::string_view luaword(lua_State* L, int idx) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, idx, &len);
    return {s, len};
}

int pushfalse(lua_State* L) {
    lua_pushboolean(L, 0);
    return 1;
}

int pushbool(lua_State* L, bool v) {
    lua_pushboolean(L, v ? 1 : 0);
    return 1;
}

int pushnumber(lua_State* L, double v) {
    lua_pushnumber(L, v);
    return 1;
}

int pushtext(lua_State* L, std::string_view v) {
    lua_pushlstring(L, v.data(), v.size());
    return 1;
}

int pushpair(lua_State* L, double a, double b) {
    lua_pushnumber(L, a);
    lua_pushnumber(L, b);
    return 2;
}

namespace {
// Runs inside pushmadetext's protected call; argument 1 points at that frame's string, which
// outlives the call.
int copytext(lua_State* L) {
    const auto* text = static_cast<const std::string*>(lua_touserdata(L, 1));
    lua_pushlstring(L, text->data(), text->size());
    return 1;
}
} // namespace

int pushmadetext(lua_State* L, textmaker make, const void* ctx) {
    // The function goes on the stack before the text exists, since pushing
    // it may raise; between the text's making and its end nothing raises.
    lua_pushcfunction(L, copytext);
    int status = 0;
    {
        std::string text = make(ctx);
        lua_pushlightuserdata(L, &text);
        status = lua_pcall(L, 1, 1, 0);
    }
    // The failed call left its error value on top, where lua_error takes it.
    if (status != 0) lua_error(L);
    return 1;
}

void newlist(lua_State* L, int count) {
    lua_createtable(L, count, 0);
}

void newmap(lua_State* L, int count) {
    lua_createtable(L, 0, count);
}

// The pushed number moves the table to -2; lua_rawseti pops the number, leaving the table on top
// for the next key.
void setkey(lua_State* L, int k, double v) {
    lua_pushnumber(L, v);
    lua_rawseti(L, -2, k);
}

} // namespace fw
