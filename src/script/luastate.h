// What the scripting layer's own files share about the running Lua state:
// the sandboxed standard library and the work budget of an entry call.
#pragma once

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

} // namespace fw
