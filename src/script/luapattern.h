// The scripts' string.find, string.match, string.gmatch and string.gsub,
// over our own pattern matcher.
//
// Patterns follow Lua 5.1's rules (single-character classes and sets, the
// quantifiers * + - ?, anchors, captures and position captures, %b, %f and
// back-references %1 to %9), but a match can neither overflow the C stack
// nor run unchecked: its nesting is bounded (past the bound it raises
// "pattern too complex") and every step it takes is charged to the running
// entry call's budget through `luacharge`, so a backtracking pattern ends
// like an endless loop. A pattern is its whole text: a zero byte in it is a
// character like any other.
//
// These are Lua C functions: they raise Lua errors (longjmp), so they keep
// nothing with a destructor on the C stack.
#pragma once

struct lua_State;

namespace fw {

// How deeply the matcher may nest: each quantified item, capture and
// capture end that has to be able to backtrack takes one level. Lua 5.1
// has no bound, and 200,000 "a?" overflow its C stack.
constexpr int patterndepthlimit = 200;
// Captures one pattern may hold.
constexpr int patterncapturelimit = 32;

int patternfind(lua_State* L);
int patternmatch(lua_State* L);
int patterngmatch(lua_State* L);
int patterngsub(lua_State* L);

} // namespace fw
