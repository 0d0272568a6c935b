#include "script/luaapi.h"

#include <lua.hpp>

#include <climits>
#include <cmath>

namespace fw {

int luaint(lua_State* L, int idx) {
    const lua_Number n = luaL_checknumber(L, idx);
    if (!std::isfinite(n)) luaL_argerror(L, idx, "number is not finite");
    // The program never leaves the default rounding mode, so nearbyint
    // rounds to nearest with halves to even, without raising inexact.
    const double r = std::nearbyint(static_cast<double>(n));
    if (r < double(INT_MIN) || r > double(INT_MAX)) luaL_argerror(L, idx, "number out of range");
    return static_cast<int>(r);
}

int luaoptint(lua_State* L, int idx, int def) {
    return lua_isnoneornil(L, idx) ? def : luaint(L, idx);
}

std::string luatext(lua_State* L, int idx) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, idx, &len);
    if (len > maxluatext) luaL_argerror(L, idx, "text too long");
    return std::string(s, len);
}

std::string luaopttext(lua_State* L, int idx, const std::string& def) {
    return lua_isnoneornil(L, idx) ? def : luatext(L, idx);
}

} // namespace fw
