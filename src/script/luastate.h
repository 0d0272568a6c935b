// What the scripting layer's own files share about the running Lua state:
// the sandboxed standard library and the work budget of an entry call.
#pragma once

#include <cstddef>

struct lua_State;

namespace fw {

// Opens the standard library that scripts may use into a new state: no
// files, processes, modules or debug access, and no binary chunks.
void opensafelibs(lua_State* L);
// Charges `steps` units of work done inside one C function (a pattern match,
// a table shift) to the running entry call's budget; past the budget it
// raises the "script ran too long" error, so long C work ends like a long
// loop. Call it only inside a protected call.
void luacharge(lua_State* L, long steps);
// Compiles `len` bytes of script text as a chunk called `name` and pushes
// it, returning 0; on failure returns Lua's error code with the message
// pushed instead (as luaL_loadbuffer). A precompiled chunk (its first byte
// "\27", as in "\27Lua") is refused: a crafted one breaks the interpreter.
// Every path that loads script text goes through here. Call it only inside
// a protected call.
int loadtextchunk(lua_State* L, const char* text, size_t len, const char* name);
// The message a refused precompiled chunk fails with.
inline constexpr char binarychunkrefused[] = "attempt to load a binary chunk";

} // namespace fw
