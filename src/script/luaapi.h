// Reading the arguments of the script API functions, so that every function
// checks what a script passed the same way. Each reader raises Lua's
// argument error for a missing or wrong argument, which ends the calling
// script function; call them only inside a protected call.
#pragma once

#include <string>

struct lua_State;

namespace fw {

// The argument at `idx` as an int: a number (or a text that reads as one)
// rounded to the nearest integer, halves to the even neighbour. NaN, the
// infinities and values outside the int range raise the argument error, as
// does anything that is not a number.
int luaint(lua_State* L, int idx);
// As luaint, but a missing or nil argument gives `def`.
int luaoptint(lua_State* L, int idx, int def);
// The argument at `idx` as an 8-bit text, embedded zero bytes kept; a number
// is taken as the text Lua makes of it, anything else raises.
std::string luatext(lua_State* L, int idx);
// As luatext, but a missing or nil argument gives `def`.
std::string luaopttext(lua_State* L, int idx, const std::string& def);

} // namespace fw
