// The standard library every script gets.
//
// Map scripts come with maps from any server, so a script may only reach
// the game through our API: Lua's base library without `newproxy` (whose
// __gc runs where no budget can stop it), coroutines, table, string, math,
// of os only the clock and date functions, and the files, loaders and
// modules of script/luafiles.h, confined to the scripts' folders. No
// processes, no C modules, no debug library. Precompiled chunks are refused
// by every loader, since a crafted one breaks the interpreter's memory
// safety.
//
// The rest keeps each call's work bounded and charged to the entry call's
// budget: `xpcall` runs its handler after the error has unwound, as an
// ordinary call that the budget's count hook reaches (Lua runs a handler at
// the error's point, where a hook's own error leaves hooks off);
// `unpack` counts its results without overflowing; `table.insert` takes
// only positions 1 to #t + 1; it and `table.remove` charge their shift as
// they go, and one that the budget ends puts back what it moved, so the
// table is as it was;
// `table.sort` charges n log n up front and looks at the budget's clock as
// it compares; `string.rep` refuses results over
// `maxrepbytes` and charges the bytes it writes; the pattern functions are our own bounded matcher
// (script/luapattern.h). The state's allocator charges what it hands out,
// so what allocates as it works is charged there; the functions that walk
// without allocating charge their walk: `table.concat`, `table.maxn`,
// `table.foreach` and `table.foreachi` each element, `collectgarbage` the
// heap a collection walks (and in a frame's call it collects in steps,
// looking at the clock between them), and the loaders the text they
// compile, piece by piece.
//
// The coroutine library's `resume` and `wrap` tell the budget which thread
// runs (luaresuming).
//
// The count hook sees a call of a C function as one instruction, however
// long the call takes (`os.clock` and `os.date` ask the system, `print`
// writes the console): so every C function of these libraries is called
// through a wrapper that lets the budget look at its clock when the
// function returns, and a loop of calls ends like any loop.
//
// These are Lua C functions: a Lua error longjmps through them, so they
// keep nothing with a destructor on the C stack.
#include "script/luafiles.h"
#include "script/luapattern.h"
#include "script/luastate.h"

#include <lua.hpp>

#include <climits>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace fw {

namespace {

// The longest text string.rep makes.
constexpr size_t maxrepbytes = size_t(16) << 20;
// string.rep charges one step of the budget per this many bytes it writes,
// about what an instruction costs, so a loop of large repetitions is
// stopped by the budget and not only by the clock.
constexpr size_t repbytesperstep = 64;
// The string functions that make texts charge one step per this many bytes
// they give.
constexpr size_t textbytesperstep = 64;
// A collection is charged one step per this many bytes of the heap.
constexpr size_t gcbytesperstep = 64;
// The largest step multiplier of the incremental collector (Lua's default
// is 200).
constexpr lua_Number maxstepmul = 1000;

// Leaves the result of a load on the stack as Lua's loaders give it: the
// function, or nil and the message.
int loadresult(lua_State* L, int status) {
    if (status == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// Compiling costs more per byte than allocating does: one step per this
// many bytes of script text.
constexpr size_t compilebytesperstep = 8;
// The walks below charge one step per element, gathered into one charge per
// this many elements.
constexpr long walkbatch = 256;

int safeloadstring(lua_State* L) {
    size_t len = 0;
    const char* text = luaL_checklstring(L, 1, &len);
    const char* name = luaL_optstring(L, 2, text);
    return loadresult(L, loadtextchunk(L, text, len, name));
}

// The parser reads script text in pieces of at most this many bytes, each
// charged before it is read: compiling happens in C, which the count hook
// does not see, and a piece takes well under a millisecond, so a large text
// ends at the budget's clock like a loop.
constexpr size_t compilepiece = size_t(16) << 10;

// Hands the parser the next piece of at most `compilepiece` bytes of the
// `left` bytes from `text` on, charged; null once none is left.
const char* nextpiece(lua_State* L, const char*& text, size_t& left, size_t* size) {
    if (left == 0) {
        *size = 0;
        return nullptr;
    }
    const char* piece = text;
    *size = left < compilepiece ? left : compilepiece;
    text += *size;
    left -= *size;
    luacharge(L, long(*size / compilebytesperstep));
    return piece;
}

// load's reader: calls the script's function for each piece, which it hands
// on in pieces of at most `compilepiece` bytes; the first piece with bytes
// in it decides whether the chunk is text.
struct piecereader {
    bool started;
    const char* text; // what is left of the script's piece
    size_t left;
};

const char* readpiece(lua_State* L, void* ud, size_t* size) {
    auto* reader = static_cast<piecereader*>(ud);
    if (reader->left > 0) return nextpiece(L, reader->text, reader->left, size);
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
    // The reserved slot keeps the piece alive while the parser reads it.
    lua_replace(L, 3);
    reader->text = lua_tolstring(L, 3, &reader->left);
    if (!reader->started && reader->left > 0) {
        reader->started = true;
        if (reader->text[0] == LUA_SIGNATURE[0]) {
            lua_pushstring(L, binarychunkrefused);
            lua_error(L);
        }
    }
    // An empty piece ends the chunk, as Lua's own load has it.
    return nextpiece(L, reader->text, reader->left, size);
}

int safeload(lua_State* L) {
    const char* name = luaL_optstring(L, 2, "=(load)");
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 3); // the function, the name and the reader's slot
    piecereader reader{false, nullptr, 0};
    return loadresult(L, lua_load(L, readpiece, &reader, name));
}

// The text of loadtextchunk, handed to the parser in charged pieces.
struct textreader {
    const char* text;
    size_t left;
};

const char* readchunktext(lua_State* L, void* ud, size_t* size) {
    auto* reader = static_cast<textreader*>(ud);
    return nextpiece(L, reader->text, reader->left, size);
}

int safexpcall(lua_State* L) {
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_pushvalue(L, 1);
    if (lua_pcall(L, 0, LUA_MULTRET, 0) == 0) {
        lua_pushboolean(L, 1);
        lua_replace(L, 2);
        return lua_gettop(L) - 1;
    }
    // The error has unwound: the handler is an ordinary call now, under
    // the count hook like any other.
    lua_pushvalue(L, 2);
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        lua_pop(L, 1);
        lua_pushliteral(L, "error in error handling");
    }
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;
}

// A number argument as Lua 5.1 reads an int: truncated toward zero, with
// NaN and values no int holds clamped as its cast leaves them on this
// machine, but without the cast's undefined behaviour.
int luaint(lua_Number d) {
    if (d != d || d <= lua_Number(INT_MIN)) return INT_MIN;
    if (d >= lua_Number(INT_MAX)) return INT_MAX;
    return int(d);
}

// Lua 5.1's unpack counts its results in an int, which a range such as
// (-2^31, 2^31 - 1) overflows: it then pushes values until the process
// crashes. This one counts in 64 bits.
int safeunpack(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    const long long first = luaint(luaL_optnumber(L, 2, 1));
    const long long last =
        lua_isnoneornil(L, 3) ? luaint(lua_Number(lua_objlen(L, 1))) : luaint(luaL_checknumber(L, 3));
    if (first > last) return 0;
    const long long n = last - first + 1;
    if (n >= INT_MAX || !lua_checkstack(L, int(n))) return luaL_error(L, "too many results to unpack");
    for (long long i = first; i <= last; i++) lua_rawgeti(L, 1, int(i));
    return int(n);
}

// The length of the table argument as an index that lua_rawgeti takes.
int tablelength(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    const size_t n = lua_objlen(L, 1);
    if (n >= size_t(INT_MAX)) luaL_error(L, "table too large");
    return int(n);
}

int safeinsert(lua_State* L) {
    const int last = tablelength(L) + 1; // the first free place
    int pos = last;
    switch (lua_gettop(L)) {
    case 2:
        break;
    case 3: {
        const lua_Number want = luaL_checknumber(L, 2);
        // Lua would walk every index from far below 1 or leave a hole far
        // above; only the places a sequence has are taken.
        luaL_argcheck(L, want >= 1 && want < lua_Number(last) + 1, 2, "position out of bounds");
        pos = int(want);
        int i = last;
        for (; i > pos; i--) {
            if (i != last && (last - i) % walkbatch == 0 && !luachargequiet(walkbatch)) break;
            lua_rawgeti(L, 1, i - 1);
            lua_rawseti(L, 1, i);
        }
        if (i > pos) {
            // t[i + 1..last] hold the old t[i..last - 1]: they go back.
            for (int k = i + 1; k < last; k++) {
                lua_rawgeti(L, 1, k + 1);
                lua_rawseti(L, 1, k);
            }
            lua_pushnil(L);
            lua_rawseti(L, 1, last);
            luacharge(L, 0);
        }
        break;
    }
    default:
        return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    lua_rawseti(L, 1, pos);
    return 0;
}

// Calls the original function held in upvalue 1 with every argument and
// gives all its results.
int calloriginal(lua_State* L) {
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

// Lua's own remove, charging its shift of the elements above the position
// as it goes, like insert's.
int saferemove(lua_State* L) {
    const int n = tablelength(L);
    const int from = luaint(luaL_optnumber(L, 2, n));
    if (!(1 <= from && from <= n)) return 0;
    lua_rawgeti(L, 1, from); // the result
    int pos = from;
    for (; pos < n; pos++) {
        if (pos != from && (pos - from) % walkbatch == 0 && !luachargequiet(walkbatch)) break;
        lua_rawgeti(L, 1, pos + 1);
        lua_rawseti(L, 1, pos);
    }
    if (pos < n) {
        // t[from..pos - 1] hold the old t[from + 1..pos]: they go back, and
        // the result to its place.
        for (int k = pos; k > from; k--) {
            lua_rawgeti(L, 1, k - 1);
            lua_rawseti(L, 1, k);
        }
        lua_pushvalue(L, -1);
        lua_rawseti(L, 1, from);
        luacharge(L, 0);
    }
    lua_pushnil(L);
    lua_rawseti(L, 1, n);
    return 1;
}

int chargedmaxn(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_Number max = 0;
    long walked = 0;
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) > max) max = lua_tonumber(L, -1);
        if (++walked == walkbatch) {
            luacharge(L, walked);
            walked = 0;
        }
    }
    lua_pushnumber(L, max);
    return 1;
}

int chargedconcat(lua_State* L) {
    size_t seplen = 0;
    const char* sep = luaL_optlstring(L, 2, "", &seplen);
    luaL_checktype(L, 1, LUA_TTABLE);
    long long i = luaint(luaL_optnumber(L, 3, 1));
    const long long last =
        lua_isnoneornil(L, 4) ? luaint(lua_Number(lua_objlen(L, 1))) : luaint(luaL_checknumber(L, 4));
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    long walked = 0;
    for (; i <= last; i++) {
        lua_rawgeti(L, 1, int(i));
        luaL_argcheck(L, lua_isstring(L, -1), 1, "table contains non-strings");
        luaL_addvalue(&b);
        if (i != last) luaL_addlstring(&b, sep, seplen);
        if (++walked == walkbatch) {
            luacharge(L, walked);
            walked = 0;
        }
    }
    luaL_pushresult(&b);
    return 1;
}

// foreach and foreachi call a function per element, which the count hook
// does not see when it is a C function.
int chargedforeach(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        luacharge(L, 1);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, -3);
        lua_pushvalue(L, -3);
        lua_call(L, 2, 1);
        if (!lua_isnil(L, -1)) return 1;
        lua_pop(L, 2);
    }
    return 0;
}

int chargedforeachi(lua_State* L) {
    const int n = tablelength(L);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    for (int i = 1; i <= n; i++) {
        luacharge(L, 1);
        lua_pushvalue(L, 2);
        lua_pushinteger(L, i);
        lua_rawgeti(L, 1, i);
        lua_call(L, 2, 1);
        if (!lua_isnil(L, -1)) return 1;
        lua_pop(L, 1);
    }
    return 0;
}

// What one step of a collection that a frame's call asks for may do, in
// Lua's kilobytes: at the largest step multiplier a millisecond's walk.
constexpr int gcpiecekb = 64;

// collectgarbage("collect") or ("step", kb) in a frame's call, in steps of
// `gcpiecekb` with a look at the budget's clock after each: Lua's own walks
// a whole heap in one go, a hundred milliseconds at the cap. A collection
// finishes the collector's running cycle and then makes a whole one, which
// frees all that was garbage when it was asked, as Lua's own does. Gives
// Lua's own results.
int collectinpieces(lua_State* L, bool whole) {
    if (whole) {
        for (int cycle = 0; cycle < 2; ++cycle)
            while (lua_gc(L, LUA_GCSTEP, gcpiecekb) == 0) luacharge(L, 0);
        lua_pushnumber(L, 0);
        return 1;
    }
    long left = luaint(luaL_optnumber(L, 2, 0));
    int ended = 0;
    do {
        // Lua takes a step below 0 as one without end: it is one step here.
        ended = lua_gc(L, LUA_GCSTEP, left < 0 ? 0 : left < gcpiecekb ? int(left) : gcpiecekb);
        left -= gcpiecekb;
        luacharge(L, 0);
    } while (ended == 0 && left > 0);
    lua_pushboolean(L, ended);
    return 1;
}

// A full collection walks the whole heap: it is charged as if the heap were
// allocated anew, before it runs. The step multiplier is kept within
// 1 to `maxstepmul`: 0 (no limit) or a huge one, with a small pause, makes
// every allocation a full collection, work that no charge sees.
int chargedcollect(lua_State* L) {
    const char* option = luaL_optstring(L, 1, "collect");
    const bool whole = std::strcmp(option, "collect") == 0;
    if (whole || std::strcmp(option, "step") == 0) {
        luacharge(L, long(luamemoryused() / gcbytesperstep));
        if (luaframecall()) return collectinpieces(L, whole);
    }
    if (std::strcmp(option, "setstepmul") == 0) {
        const lua_Number m = luaL_optnumber(L, 2, 0);
        lua_settop(L, 1);
        lua_pushnumber(L, !(m >= 1) ? 1 : m > maxstepmul ? maxstepmul : m);
    }
    return calloriginal(L);
}

// Lua's own string function of upvalue 1, charged afterwards for the bytes
// of the texts it gives. Lua finds a text that the state holds already
// instead of allocating it again, so the allocator's charge misses a loop
// that makes the same large text over and over.
// The text every one of them takes first is read here, so that its error
// names the function (an error raised inside the original could not).
int chargedtext(lua_State* L) {
    luaL_checklstring(L, 1, nullptr);
    const int n = calloriginal(L);
    size_t bytes = 0;
    for (int i = 1; i <= n; ++i)
        if (lua_type(L, i) == LUA_TSTRING) bytes += lua_objlen(L, i);
    luacharge(L, long(bytes / textbytesperstep));
    return n;
}

int chargedsub(lua_State* L) {
    luaL_checknumber(L, 2);
    luaL_optnumber(L, 3, -1);
    return chargedtext(L);
}

// table.sort is Lua's own, handed an order function of ours: Lua's sort
// compares in C, where the count hook never looks, for as long as the table
// and the order make it (a tenth of a second for half a million numbers).
// The order counts the comparisons and looks at the budget's clock every
// `sortlook` of them, and gives what the script's order function (or, with
// none, Lua's `<`) gives, so the sort makes the same comparisons and leaves
// the same order as without it. The n log n comparisons of an honest sort
// are charged up front, so that a sort the budget cannot hold ends at once;
// those past the charge (an order function that lies, or an order that
// drives the quicksort to n^2) are charged as they come. Ended half way,
// the table holds its elements in some order, none lost.
constexpr long sortlook = 256;

struct sorting {
    long charged; // comparisons charged
    long made;    // comparisons made
};

// The order the sort is handed: upvalue 1 is the script's order function
// or nil, upvalue 2 the sort's `sorting`.
int sortorder(lua_State* L) {
    auto* s = static_cast<sorting*>(lua_touserdata(L, lua_upvalueindex(2)));
    if (++s->made % sortlook == 0) luacharge(L, s->made > s->charged ? sortlook : 0);
    if (lua_isnil(L, lua_upvalueindex(1))) {
        lua_pushboolean(L, lua_lessthan(L, 1, 2));
        return 1;
    }
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, 1);
    return 1;
}

// Lua's own sort of upvalue 1, with the counting order.
int safesort(lua_State* L) {
    const long n = tablelength(L);
    if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    long steps = n;
    for (long k = n; k > 1; k >>= 1) steps += n;
    luacharge(L, steps);
    // The sort's own frame holds the counts: the order closure lives no
    // longer than this call, since nothing but the sort can reach it.
    sorting s{steps, 0};
    lua_pushlightuserdata(L, &s);
    lua_pushcclosure(L, sortorder, 2);
    return calloriginal(L);
}

int saferep(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    const lua_Number n = luaL_checknumber(L, 2);
    // Not (n >= 1) also holds for NaN.
    if (!(n >= 1) || len == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    if (n > lua_Number(maxrepbytes)) luaL_error(L, "resulting string too large");
    const size_t count = size_t(n);
    if (count > maxrepbytes / len) luaL_error(L, "resulting string too large");
    luacharge(L, long(count * len / repbytesperstep));
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (size_t i = 0; i < count; i++) luaL_addlstring(&b, s, len);
    luaL_pushresult(&b);
    return 1;
}

// Calls a library's opener as Lua asks: through the stack.
void openlib(lua_State* L, lua_CFunction opener) {
    lua_pushcfunction(L, opener);
    lua_call(L, 0, 0);
}

void setfield(lua_State* L, const char* name, lua_CFunction f) {
    if (f)
        lua_pushcfunction(L, f);
    else
        lua_pushnil(L);
    lua_setfield(L, -2, name);
}

void openbase(lua_State* L) {
    openlib(L, luaopen_base);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    setfield(L, "dofile", nullptr);
    setfield(L, "loadfile", nullptr);
    setfield(L, "newproxy", nullptr);
    setfield(L, "load", safeload);
    setfield(L, "loadstring", safeloadstring);
    setfield(L, "xpcall", safexpcall);
    setfield(L, "unpack", safeunpack);
    lua_getfield(L, -1, "collectgarbage");
    lua_pushcclosure(L, chargedcollect, 1);
    lua_setfield(L, -2, "collectgarbage");
    lua_pop(L, 1);
}

void opentable(lua_State* L) {
    openlib(L, luaopen_table);
    lua_getglobal(L, "table");
    setfield(L, "insert", safeinsert);
    lua_getfield(L, -1, "sort");
    lua_pushcclosure(L, safesort, 1);
    lua_setfield(L, -2, "sort");
    setfield(L, "remove", saferemove);
    setfield(L, "maxn", chargedmaxn);
    setfield(L, "concat", chargedconcat);
    setfield(L, "foreach", chargedforeach);
    setfield(L, "foreachi", chargedforeachi);
    lua_pop(L, 1);
}

void openstring(lua_State* L) {
    // The library's table is also the strings' metatable's __index, so what
    // changes here changes for ("x"):rep(...) too.
    openlib(L, luaopen_string);
    lua_getglobal(L, "string");
    setfield(L, "dump", nullptr);
    setfield(L, "rep", saferep);
    setfield(L, "find", patternfind);
    setfield(L, "match", patternmatch);
    setfield(L, "gmatch", patterngmatch);
    lua_getfield(L, -1, "gfind");
    const bool hasgfind = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (hasgfind) setfield(L, "gfind", patterngmatch); // the old name some scripts still use
    setfield(L, "gsub", patterngsub);
    for (const char* name : {"upper", "lower", "reverse", "sub", "format"}) {
        lua_getfield(L, -1, name);
        lua_pushcclosure(L, std::strcmp(name, "sub") == 0 ? chargedsub : chargedtext, 1);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

void openos(lua_State* L) {
    openlib(L, luaopen_os);
    lua_getglobal(L, "os");
    lua_createtable(L, 0, 4);
    for (const char* name : {"time", "clock", "date", "difftime"}) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    // The whole library stays reachable from nowhere: the global and the
    // loaded-modules entry both become the four functions.
    lua_pushvalue(L, -1);
    lua_setglobal(L, "os");
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, -2);
        lua_setfield(L, -2, "os");
    }
    lua_pop(L, 3);
}

// Resumes `co` through Lua's own resume at `original`, with the stack
// holding the coroutine and its arguments; gives resume's results. The budget
// is told which thread runs, so that it watches that one, and the call is
// protected so that telling it again cannot be skipped.
int resumeon(lua_State* L, lua_State* co, int original) {
    lua_pushvalue(L, original);
    lua_insert(L, 1);
    lua_State* const outer = luaresuming(co);
    const int rc = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    luaresumed(outer);
    if (rc != 0) lua_error(L);
    // A coroutine that ended the budget ends its resumer as well.
    luacharge(L, 0);
    return lua_gettop(L);
}

int trackedresume(lua_State* L) {
    lua_State* co = lua_tothread(L, 1);
    luaL_argcheck(L, co != nullptr, 1, "coroutine expected");
    return resumeon(L, co, lua_upvalueindex(1));
}

// A function made by `coroutine.wrap`: upvalue 1 is its coroutine, 2 Lua's
// own resume. An error goes on in the caller, a text one with the caller's
// position, as Lua's own wrap does.
int wrapcall(lua_State* L) {
    lua_State* co = lua_tothread(L, lua_upvalueindex(1));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    const int n = resumeon(L, co, lua_upvalueindex(2));
    if (lua_toboolean(L, 1)) {
        lua_remove(L, 1);
        return n - 1;
    }
    lua_settop(L, 2);
    if (lua_isstring(L, -1)) {
        luaL_where(L, 1);
        lua_insert(L, -2);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

// upvalue 1 is Lua's own create, 2 its own resume.
int trackedwrap(lua_State* L) {
    luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushcclosure(L, wrapcall, 2);
    return 1;
}

void opencoroutine(lua_State* L) {
    lua_getglobal(L, "coroutine");
    lua_getfield(L, -1, "create");
    lua_getfield(L, -2, "resume");
    lua_pushcclosure(L, trackedwrap, 2);
    lua_setfield(L, -2, "wrap");
    lua_getfield(L, -1, "resume");
    lua_pushcclosure(L, trackedresume, 1);
    lua_setfield(L, -2, "resume");
    lua_pop(L, 1);
}

// Calls the library's C function that upvalue N + 1 holds, with the
// function's own N upvalues and environment as its wrapper's, in the
// wrapper's own frame: the levels that `error`, `getfenv` and `setfenv`
// count and the name an argument error gives stay Lua's own, and
// `coroutine.yield`'s result (below 0) goes back to Lua untouched, as Lua
// requires (the coroutine has yielded: nothing may look or raise then).
template <int N> int budgetedcall(lua_State* L) {
    const lua_CFunction f = *static_cast<const lua_CFunction*>(lua_touserdata(L, lua_upvalueindex(N + 1)));
    const int results = f(L);
    if (results >= 0) luacallreturned(L);
    return results;
}

// By the number of upvalues of the function they call.
constexpr lua_CFunction budgetedcalls[] = {budgetedcall<0>, budgetedcall<1>, budgetedcall<2>,
                                           budgetedcall<3>};

bool isbudgeted(lua_CFunction f) {
    for (lua_CFunction b : budgetedcalls)
        if (f == b) return true;
    return false;
}

// Replaces every C function among the fields of the table at `table` by its
// budgeted wrapper.
void budgetfields(lua_State* L, int table) {
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        const int fn = lua_gettop(L);
        const lua_CFunction f = lua_iscfunction(L, fn) ? lua_tocfunction(L, fn) : nullptr;
        int upvalues = 0;
        if (f != nullptr && !isbudgeted(f)) {
            while (lua_getupvalue(L, fn, upvalues + 1) != nullptr) ++upvalues;
            // The values were pushed in order: they become the wrapper's
            // upvalues 1 to N.
        }
        if (f == nullptr || isbudgeted(f) || upvalues >= int(std::size(budgetedcalls))) {
            lua_settop(L, fn - 1);
            continue;
        }
        *static_cast<lua_CFunction*>(lua_newuserdata(L, sizeof(lua_CFunction))) = f;
        lua_pushcclosure(L, budgetedcalls[upvalues], upvalues + 1);
        lua_getfenv(L, fn);
        lua_setfenv(L, -2);
        // Setting a field that the walk holds is allowed while it walks.
        lua_pushvalue(L, fn - 1);
        lua_insert(L, -2);
        lua_rawset(L, table);
        lua_settop(L, fn - 1);
    }
}

// The base functions, each library's and the file handles' methods.
void budgetlibs(lua_State* L) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    budgetfields(L, lua_gettop(L));
    lua_pop(L, 1);
    for (const char* name : {"coroutine", "table", "string", "math", "os", "io"}) {
        lua_getglobal(L, name);
        if (lua_istable(L, -1)) budgetfields(L, lua_gettop(L));
        lua_pop(L, 1);
    }
    luaL_getmetatable(L, scripthandletype);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "__index");
        if (lua_istable(L, -1)) budgetfields(L, lua_gettop(L));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

int openall(lua_State* L) {
    openbase(L);
    opencoroutine(L);
    opentable(L);
    openstring(L);
    openlib(L, luaopen_math);
    openos(L);
    openscriptfiles(L);
    budgetlibs(L);
    return 0;
}

} // namespace

void opensafelibs(lua_State* L) {
    lua_cpcall(L, openall, nullptr);
}

int loadtextchunk(lua_State* L, const char* text, size_t len, const char* name) {
    if (len > 0 && text[0] == LUA_SIGNATURE[0]) {
        lua_pushstring(L, binarychunkrefused);
        return LUA_ERRSYNTAX;
    }
    textreader reader{text, len};
    return lua_load(L, readchunktext, &reader, name);
}

} // namespace fw
