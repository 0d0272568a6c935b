// The server's Lua state: its making and closing, the entry call with its
// budget, script files and texts, the parse queue and the core API functions.
//
// Invariants:
//  - A state exists only while hosting, made by luareset.
//  - Every call into Lua runs through luaentry, inside lua_cpcall, so Lua's
//    panic (which would end the program) is never reached. The panic handler
//    says so loudly if it ever is.
//  - One budget covers an outermost entry and every entry nested in it: a
//    count hook every `luahookinterval` instructions adds them up and reads
//    the clock; past the budget it raises, and from then on raises at every
//    instruction until the outermost entry returns, so `pcall` cannot keep a
//    script going. Its error line is printed once.
//  - The state's allocator refuses to grow past `luamemorycap`.
//  - luareset asked while Lua runs, or while a hook or timer walk runs,
//    waits until the outermost of them has returned.
// Lua is built as C: its errors are longjmps. The API functions below read
// every argument before they make any C++ object, and everything they do
// after that raises no Lua error.
#include "script/lua.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/conlog.h"
#include "platform/files.h"
#include "rules/chat.h"
#include "script/luaapi.h"
#include "script/luafns.h"

#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace fw {

lua_State* luastate;
int luahookcount;
std::vector<std::string> parsequeue;
int parsequeueactive;

namespace {

using steadyclock = std::chrono::steady_clock;

// The count hook runs every this many instructions: calling it costs far
// more than an instruction, so it runs rarely enough that a tight loop pays
// a few percent, and often enough that a budget of millions is kept closely.
constexpr int luahookinterval = 10000;

// The largest script file luafile reads.
constexpr size_t maxluafile = size_t(16) << 20;

size_t memused;                                // bytes the state's allocator holds
int depth;                                     // running entry calls
int busycount;                                 // running entries and walks (luabusy)
bool resetwaiting;                             // a luareset waits for busycount to reach 0
std::vector<std::function<void()>> afterreset; // work asked while a reset waited

// The outermost entry's budget.
long steps;
steadyclock::time_point entrystart;
bool overbudget;
bool toolongreported;
bool nestedtoodeep;

void* luaalloc(void*, void* ptr, size_t osize, size_t nsize) {
    if (nsize == 0) {
        std::free(ptr);
        memused -= osize;
        return nullptr;
    }
    // Shrinking must never fail; growing stops at the cap.
    if (nsize > osize && memused - osize + nsize > luamemorycap) return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (p == nullptr) return nullptr;
    memused = memused - osize + nsize;
    return p;
}

int luapanic(lua_State* L) {
    const char* msg = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
    std::fprintf(stderr, "Lua panic outside a protected call: %s\n", msg);
    std::abort();
}

int elapsedms() {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(steadyclock::now() - entrystart).count());
}

void counthook(lua_State* L, lua_Debug*);

// From now until the outermost entry returns every instruction raises, in
// this thread and in the main one that a coroutine returns to.
[[noreturn]] void raisetoolong(lua_State* L) {
    lua_sethook(L, counthook, LUA_MASKCOUNT, 1);
    if (luastate != nullptr && luastate != L) lua_sethook(luastate, counthook, LUA_MASKCOUNT, 1);
    luaL_error(L, "%s", luatoolong);
    std::abort(); // luaL_error does not return
}

void counthook(lua_State* L, lua_Debug*) {
    // The budget belongs to entry calls; Lua run otherwise (a test's own
    // protected call) is not counted.
    if (depth == 0) return;
    if (!overbudget) {
        steps += lua_gethookcount(L);
        if (steps < luainstructionbudget && elapsedms() < luatimebudgetms) {
            // A coroutine left counting single instructions by an earlier
            // overrun goes back to the usual interval.
            if (lua_gethookcount(L) != luahookinterval)
                lua_sethook(L, counthook, LUA_MASKCOUNT, luahookinterval);
            return;
        }
        overbudget = true;
    }
    raisetoolong(L);
}

// The text of the error value on top of the stack, read without raising:
// strings as they are, numbers as Lua writes them, anything else empty.
std::string errortext(lua_State* L) {
    if (lua_type(L, -1) == LUA_TSTRING) {
        size_t len = 0;
        const char* t = lua_tolstring(L, -1, &len);
        return std::string(t, len);
    }
    if (lua_type(L, -1) == LUA_TNUMBER) {
        char buf[64];
        std::snprintf(buf, sizeof buf, LUA_NUMBER_FMT, static_cast<double>(lua_tonumber(L, -1)));
        return buf;
    }
    return "";
}

void reporterror(const std::string& text) {
    if (text.find(luatoolong) != std::string::npos) {
        if (toolongreported) return;
        toolongreported = true;
    }
    conmsg(color_red + "LUA ERROR: " + text);
}

void startbudget(lua_State* L) {
    steps = 0;
    entrystart = steadyclock::now();
    overbudget = toolongreported = nestedtoodeep = false;
    lua_sethook(L, counthook, LUA_MASKCOUNT, luahookinterval);
}

int registerbody(lua_State* L) {
    for (const luafunction& f : luafunctions) {
        lua_pushcfunction(L, f.fn);
        lua_setglobal(L, f.name);
    }
    return 0;
}

struct chunk {
    const char* bytes;
    size_t size;
    const char* name;
    int argcount;
    int resultcount;
};

int chunkbody(lua_State* L) {
    auto* c = static_cast<chunk*>(lua_touserdata(L, 1));
    if (loadtextchunk(L, c->bytes, c->size, c->name) != 0) lua_error(L);
    luaL_checkstack(L, c->argcount, "too many arguments");
    for (int i = 0; i < c->argcount; ++i) lua_pushnil(L);
    lua_call(L, c->argcount, c->resultcount < 0 ? LUA_MULTRET : c->resultcount);
    return 0;
}

} // namespace

// ---- Entry calls --------------------------------------------------------

luabusy::luabusy() {
    ++busycount;
}

luabusy::~luabusy() {
    if (--busycount > 0 || !resetwaiting) return;
    resetwaiting = false;
    luareset();
    std::vector<std::function<void()>> work;
    work.swap(afterreset);
    for (const auto& w : work) w();
}

void luaafterreset(std::function<void()> work) {
    if (resetwaiting)
        afterreset.push_back(std::move(work));
    else
        work();
}

bool luaresetwaiting() {
    return resetwaiting;
}

size_t luamemoryused() {
    return memused;
}

bool luaentry(int (*body)(lua_State*), void* data) {
    lua_State* L = luastate;
    if (L == nullptr || resetwaiting) return false;
    if (depth == 0) {
        startbudget(L);
    } else {
        if (nestedtoodeep || overbudget) return false;
        if (depth >= luamaxdepth) {
            nestedtoodeep = true;
            conmsg(color_red + "LUA ERROR: Script events nested too deeply (more than " + itos(luamaxdepth) +
                   " levels)!");
            return false;
        }
    }
    luabusy busy;
    ++depth;
    const int top = lua_gettop(L);
    const int rc = lua_cpcall(L, body, data);
    std::string error;
    if (rc != 0) error = errortext(L);
    lua_settop(L, top);
    --depth;
    if (depth == 0) {
        overbudget = false;
        lua_sethook(L, counthook, LUA_MASKCOUNT, luahookinterval);
    }
    if (rc != 0) reporterror(error);
    return rc == 0;
}

void luacharge(lua_State* L, long n) {
    if (depth == 0) return;
    if (!overbudget) {
        steps += n > 0 ? n : 0;
        if (steps < luainstructionbudget && elapsedms() < luatimebudgetms) return;
        overbudget = true;
    }
    raisetoolong(L);
}

std::vector<std::string> luanameparts(const std::string& name) {
    return split(name, ".");
}

void luapushbyname(lua_State* L, const std::vector<std::string>& parts) {
    if (parts.empty()) {
        lua_pushnil(L);
        return;
    }
    lua_pushlstring(L, parts[0].data(), parts[0].size());
    lua_gettable(L, LUA_GLOBALSINDEX);
    for (size_t i = 1; i < parts.size(); ++i) {
        lua_pushlstring(L, parts[i].data(), parts[i].size());
        lua_gettable(L, -2);
        lua_remove(L, -2);
    }
}

// ---- The state ----------------------------------------------------------

void luareset() {
    if (busycount > 0) {
        resetwaiting = true;
        return;
    }
    luahookcount = 0;
    if (luastate != nullptr) {
        lua_close(luastate);
        luastate = nullptr;
    }
    if (hosting == 0) return;
    lua_State* L = lua_newstate(luaalloc, nullptr);
    if (L == nullptr) {
        conmsg(color_red + "LUA ERROR: cannot create the script state");
        return;
    }
    lua_atpanic(L, luapanic);
    lua_sethook(L, counthook, LUA_MASKCOUNT, luahookinterval);
    opensafelibs(L);
    clearhooks();
    Tluatimer::freeall();
    if (lua_cpcall(L, registerbody, nullptr) != 0) {
        conmsg(color_red + "LUA ERROR: " + errortext(L));
        lua_close(L);
        return;
    }
    lua_settop(L, 0);
    luastate = L;
}

int luastring(const std::string& text, int argcount, int resultcount) {
    if (luastate == nullptr) return 1;
    chunk c{text.data(), text.size(), text.c_str(), argcount < 0 ? 0 : argcount, resultcount};
    return luaentry(chunkbody, &c) ? 0 : 1;
}

void luafile(const std::string& path) {
    if (resetwaiting) {
        afterreset.push_back([path] { luafile(path); });
        return;
    }
    if (luastate == nullptr) return;
    std::string bytes;
    if (!files::readfile(path, bytes, maxluafile)) {
        conmsg(color_red + "LUA ERROR: cannot open " + path);
        return;
    }
    const std::string name = "@" + path;
    chunk c{bytes.data(), bytes.size(), name.c_str(), 0, 0};
    luaentry(chunkbody, &c);
}

void runparse() {
    // Taken first: the lines may queue further lines, or run the spawn code
    // that empties the queue again.
    std::vector<std::string> lines;
    lines.swap(parsequeue);
    for (const std::string& line : lines) parsecmd(line, Cmdsrc::script);
}

// ---- The core API functions ---------------------------------------------

namespace {

// Makes the arguments from `first` to `last` texts in place, raising the
// argument error of the first that is none, so that luatext reads them
// afterwards without raising (an optional one may be absent).
void checktexts(lua_State* L, int first, int last, int optionalfrom) {
    for (int i = first; i <= last; ++i)
        if (i < optionalfrom || !lua_isnoneornil(L, i)) luaL_checklstring(L, i, nullptr);
}

// Walks the globals and prints the line that `describe` pushes for each
// (given the key and value on top, it pushes the line and gives true, or
// pushes nothing and gives false). The lines are built as Lua strings first,
// since building may raise, then printed.
int listglobals(lua_State* L, const char* title, bool (*describe)(lua_State* L)) {
    const int base = lua_gettop(L);
    lua_newtable(L);
    const int list = base + 1;
    int n = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && describe(L)) lua_rawseti(L, list, ++n);
        lua_pop(L, 1);
    }
    conmsg(title);
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, list, i);
        size_t len = 0;
        const char* t = lua_tolstring(L, -1, &len);
        conmsg(std::string(t, len));
        lua_pop(L, 1);
    }
    lua_settop(L, base);
    return 0;
}

} // namespace

namespace luafn {

int print(lua_State* L) {
    checktexts(L, 1, 1, 2);
    conmsg(luatext(L, 1));
    return 0;
}

int msg(lua_State* L) {
    checktexts(L, 1, 1, 2);
    if (hosting == 1 && ingame()) chatmsg(0, 1, luatext(L, 1), 1, 0);
    return 0;
}

int msg2(lua_State* L) {
    const int id = luaint(L, 1);
    checktexts(L, 2, 2, 3);
    if (hosting == 1 && ingame()) chatmsg(0, 1, luatext(L, 2), 1, id);
    return 0;
}

int parse(lua_State* L) {
    checktexts(L, 1, 1, 2);
    if (parsequeueactive == 1)
        parsequeue.push_back(luatext(L, 1));
    else
        parsecmd(luatext(L, 1), Cmdsrc::script);
    return 0;
}

int vars(lua_State* L) {
    return listglobals(L, "----- List of LUA Vars -----", [](lua_State* l) {
        // key at -2, value at -1; pushes the line.
        const char* kind = nullptr;
        switch (lua_type(l, -1)) {
        case LUA_TNUMBER:
            kind = "number: '";
            break;
        case LUA_TSTRING:
            kind = "string: '";
            break;
        case LUA_TBOOLEAN:
            kind = "boolean: '";
            break;
        case LUA_TTABLE:
            kind = "table: '";
            break;
        default:
            return false;
        }
        const bool shown = lua_type(l, -1) == LUA_TNUMBER || lua_type(l, -1) == LUA_TSTRING;
        lua_pushstring(l, kind);
        lua_pushvalue(l, -3);
        lua_pushliteral(l, "' = '");
        if (shown)
            lua_pushvalue(l, -4);
        else
            lua_pushliteral(l, "");
        lua_pushliteral(l, "'");
        lua_concat(l, 5);
        return true;
    });
}

int funcs(lua_State* L) {
    return listglobals(L, "----- List of LUA Funcs -----", [](lua_State* l) {
        if (lua_type(l, -1) != LUA_TFUNCTION) return false;
        lua_pushliteral(l, "function: '");
        lua_pushvalue(l, -3);
        lua_pushliteral(l, "'");
        lua_concat(l, 3);
        return true;
    });
}

int addhook(lua_State* L) {
    const int priority = luaoptint(L, 3, 0);
    checktexts(L, 1, 2, 3);
    fw::addhook(luatext(L, 1), luatext(L, 2), priority);
    return 0;
}

int freehook(lua_State* L) {
    checktexts(L, 1, 2, 3);
    fw::freehook(luatext(L, 1), luatext(L, 2));
    return 0;
}

int sethookstate(lua_State* L) {
    const int state = luaint(L, 2);
    checktexts(L, 1, 1, 2);
    fw::sethookstate(luatext(L, 1), state);
    return 0;
}

int timer(lua_State* L) {
    const int time = luaint(L, 1);
    const int count = luaoptint(L, 4, 1);
    checktexts(L, 2, 3, 3);
    Tluatimer::addtimer(time, luatext(L, 2), luaopttext(L, 3, ""), count);
    return 0;
}

int freetimer(lua_State* L) {
    checktexts(L, 1, 2, 1);
    Tluatimer::freetimer(luaopttext(L, 1, ""), luaopttext(L, 2, ""));
    return 0;
}

} // namespace luafn

void resetlua() {
    if (luastate != nullptr) lua_close(luastate);
    luastate = nullptr;
    clearvalues(luahookcount, parsequeue, parsequeueactive, depth, busycount, resetwaiting, afterreset, steps,
                overbudget, toolongreported, nestedtoodeep);
    memused = 0;
}

} // namespace fw
