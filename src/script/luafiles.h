// The scripts' way to their own files: io, dofile, loadfile, require,
// os.remove and os.rename, each confined to the program's script and data
// folders (see luafiles.cpp for the rules).
#pragma once

struct lua_State;

namespace fw {

// The most files one state holds open at once; io.open past it fails as
// the system's "too many open files" would.
constexpr int maxscriptfiles = 64;
// The registry name of the file handles' metatable.
inline constexpr char scripthandletype[] = "FILE*";
// What a name outside the scripts' reach fails with.
inline constexpr char scriptpathrefused[] = "not in a folder scripts may use";

// Opens the confined file functions into a state whose os table the safe
// library already made. Call it inside a protected call. Closing the state
// closes every file a script left open.
void openscriptfiles(lua_State* L);

} // namespace fw
