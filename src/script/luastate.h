// What the scripting layer's own files share about the running Lua state:
// the sandboxed standard library, the entry call with its work budget, and
// how a script function is found by its (possibly dotted) name.
//
// Every entry into Lua runs through luaentry: one protected call, under one
// budget of instructions and time, nested at most `luamaxdepth` deep; every
// call into the API or the library spends time of that budget. Lua is
// built as C here, so its errors are longjmps: the C functions run inside an
// entry hold no C++ object with a destructor across a call that may raise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

struct lua_State;

namespace fw {

// How much one entry call may do before it is ended as "script ran too
// long": whichever of the two comes first.
constexpr long luainstructionbudget = 10'000'000;
constexpr int luatimebudgetms = 250;
// The most memory the state may hold; past it an allocation fails as Lua's
// own "not enough memory" error.
constexpr size_t luamemorycap = size_t(128) << 20;
// How deeply entry calls may nest (an event raised by a script function
// that raises another event...), as deep as the console's command lines.
constexpr int luamaxdepth = 32;
// The error text of an entry call that used up its budget.
inline constexpr const char* luatoolong = "script ran too long";

// Opens the standard library that scripts may use into a new state: files
// and modules only in the scripts' folders (script/luafiles.h), no
// processes, C modules or debug access, and no binary chunks.
void opensafelibs(lua_State* L);
// Charges `steps` units of work done inside one C function (a pattern match,
// a table shift) to the running entry call's budget; past the budget it
// raises the "script ran too long" error, so long C work ends like a long
// loop. Call it only inside a protected call.
void luacharge(lua_State* L, long steps);
// As luacharge without raising, for work that must first unwind C++ frames:
// gives false once the budget is spent, and the next luacharge (or the next
// instructions) then raise. Outside an entry call it charges nothing.
bool luachargequiet(long steps);
// The game's own work that an API function asks for on a script's behalf,
// such as loading a picture that `image` names for the first time: begun
// and ended around that work, it counts at most `luacommandcapus` of the
// running entry's budget, as each command of a script's `parse` does, so the
// call that asked for it goes on; Lua run inside it (a hook the work
// raises) counts in full. Outside an entry call they do nothing.
void luagameworkbegin();
void luagameworkend();
// True while the running entry call is one of a frame's hook calls and
// timers, bound by what the frame has left (luaframeentry): the library's
// functions whose work Lua does in one go (a whole collection) do it in
// pieces then, looking at the budget's clock between them.
bool luaframecall();
// Every C function of the standard library that scripts reach is called
// through a wrapper that calls this at the function's return: the budget
// looks at its clock (cheaply: the thread's clock only every so often) and
// raises past the budget, so that a loop over library functions, which the
// count hook counts as one instruction each, ends like any loop. Call it
// only inside a protected call.
void luacallreturned(lua_State* L);
// Told by the coroutine library around each resume: `co` runs from now on,
// until luaresumed gets back what luaresuming gave (the thread that ran
// before, or null for the main one). The budget watches the thread that runs.
lua_State* luaresuming(lua_State* co);
void luaresumed(lua_State* outer);
// Compiles `len` bytes of script text as a chunk called `name` and pushes
// it, returning 0; on failure returns Lua's error code with the message
// pushed instead (as luaL_loadbuffer). A precompiled chunk (its first byte
// "\27", as in "\27Lua") is refused: a crafted one breaks the interpreter.
// Every path that loads script text goes through here. Call it only inside
// a protected call.
int loadtextchunk(lua_State* L, const char* text, size_t len, const char* name);
// The message a refused precompiled chunk fails with.
inline constexpr char binarychunkrefused[] = "attempt to load a binary chunk";

// Runs `body` as one entry call into the server's state: `body` is called in
// a protected call with `data` as its one argument (a light userdata) and
// may push, call and read freely; the stack is put back afterwards. An error
// is printed as one "LUA ERROR: " line (the budget's error only once per
// outermost call). Gives true when `body` returned without error; false after
// an error, and without calling it when there is no state, a reset is
// waiting, or the entries nest too deeply (one red line per outermost call).
bool luaentry(int (*body)(lua_State*), void* data);
// The bytes used by the state's allocator.
size_t luamemoryused();
// Whether the allocator charges what it hands out to the running entry's
// budget: always, but for a benchmark's baseline that weighs the charge.
extern bool luachargeallocations;

// A script function's name split at ".": one part for a global, more for a
// function stored in (nested) tables.
std::vector<std::string> luanameparts(const std::string& name);
// Pushes the function named by `parts` (nil when it resolves to nil);
// indexing something that is not a table raises the ordinary Lua error. Only
// inside a protected call.
void luapushbyname(lua_State* L, const std::vector<std::string>& parts);

// Holds a requested luareset back while it lives: the hook and timer walks
// keep one, so that a reset asked by a script function they called waits
// until they are over, and then runs.
struct luabusy {
    luabusy();
    ~luabusy();
    luabusy(const luabusy&) = delete;
    luabusy& operator=(const luabusy&) = delete;
};
// True while a luareset waits for the running calls to return: walks then
// call nothing more, since everything they would call is about to go.
bool luaresetwaiting();
// Empties every hook list and clears the in-use flags (luareset's part).
void clearhooks();

// What an entry of a luawalklist carries for the list.
struct luawalkentry {
    uint64_t serial = 0; // order of adding, to tell entries added during a walk
    bool removed = false;
};

// A list of script-registered entries (a hook's functions, the timers) that
// script functions change while the list is being walked. An entry added
// during a walk is not visited by that walk; an entry removed during a walk
// is never visited after its removal; every other entry is visited once.
// Removed entries stay in place, marked, until no walk of the list runs.
template <class T> class luawalklist {
  public:
    // Adds `v` before the first live entry for which `before` holds, or at
    // the end.
    template <class P> T& insert(T v, P before) {
        auto it = nodes.begin();
        while (it != nodes.end() && (it->removed || !before(*it))) ++it;
        v.serial = serial++;
        v.removed = false;
        ++live;
        return *nodes.insert(it, std::move(v));
    }
    // Adds `v` at the end, without walking the list.
    T& append(T v) {
        v.serial = serial++;
        v.removed = false;
        ++live;
        nodes.push_back(std::move(v));
        return nodes.back();
    }
    // Removes every live entry for which `pred` holds; gives their number.
    template <class P> int remove(P pred) {
        int n = 0;
        for (T& e : nodes)
            if (!e.removed && pred(e)) {
                e.removed = true;
                --live;
                ++n;
            }
        compact();
        return n;
    }
    void freeall() {
        remove([](const T&) { return true; });
    }
    // Removes the one entry `e` of this list (a walk's current entry) without
    // searching the list; does nothing when it is removed already.
    void drop(T& e) {
        if (!e.removed) {
            e.removed = true;
            --live;
        }
        compact();
    }
    // Calls f(T&) for each entry in order, as described above; when f gives
    // false the walk stops. The entry stays readable during its call even
    // when the call removes it (its `removed` then says so).
    template <class F> void walk(F f) {
        const uint64_t limit = serial;
        struct guard {
            luawalklist& l;
            explicit guard(luawalklist& list) : l(list) { ++l.walking; }
            ~guard() {
                --l.walking;
                l.compact();
            }
            guard(const guard&) = delete;
            guard& operator=(const guard&) = delete;
        } g(*this);
        for (auto it = nodes.begin(); it != nodes.end(); ++it)
            if (!it->removed && it->serial < limit && !f(*it)) break;
    }
    size_t size() const { return live; }
    bool empty() const { return live == 0; }
    // The live entries in order, for looking through without calling.
    template <class F> void each(F f) const {
        for (const T& e : nodes)
            if (!e.removed) f(e);
    }

  private:
    void compact() {
        if (walking == 0) nodes.remove_if([](const T& e) { return e.removed; });
    }
    std::list<T> nodes;
    uint64_t serial = 0;
    size_t live = 0;
    int walking = 0;
};

} // namespace fw
