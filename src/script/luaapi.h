// Reading the arguments of the script API functions, so that every function
// checks what a script passed the same way. Each reader raises Lua's
// argument error for a missing or wrong argument, which ends the calling
// script function; call them only inside a protected call.
#pragma once

#include <cstddef>
#include <string>

struct lua_State;

namespace fw {

// The longest text any API function takes: a longer one raises the argument
// error "text too long", so that nothing a script hands over outgrows the
// process. The texts the program keeps have tighter bounds of their own.
constexpr size_t maxluatext = size_t(64) << 10;

// The argument at `idx` as an int: a number (or a text that reads as one)
// rounded to the nearest integer, halves to the even neighbour. NaN, the
// infinities and values outside the int range raise the argument error, as
// does anything that is not a number.
int luaint(lua_State* L, int idx);
// As luaint, but a missing or nil argument gives `def`.
int luaoptint(lua_State* L, int idx, int def);
// The argument at `idx` as an 8-bit text, embedded zero bytes kept; a number
// is taken as the text Lua makes of it, anything else (or a text longer than
// `maxluatext`) raises.
std::string luatext(lua_State* L, int idx);
// As luatext, but a missing or nil argument gives `def`.
std::string luaopttext(lua_State* L, int idx, const std::string& def);

} // namespace fw
