// The server's Lua state: its making and closing, the entry call with its
// budget, script files and texts, the parse queue and the core API functions.
//
// Invariants:
//  - A state exists only while hosting, made by luareset.
//  - Every call into Lua runs through luaentry, inside lua_cpcall, so Lua's
//    panic (which would end the program) is never reached. The panic handler
//    says so loudly if it ever is.
//  - One budget covers an outermost entry and every entry nested in it: a
//    count hook every `luahookinterval` instructions (fewer while the state
//    holds large blocks, which one instruction may walk) adds them up and
//    looks at the budget's clock (the thread's processor time); so does
//    every API function and every library function at its return, since
//    the count hook sees each of them as one instruction. Past the budget
//    it raises, and from then on raises at every instruction and every
//    such return until the outermost entry returns, so `pcall` cannot keep
//    a script going. Its error line is printed once.
//  - The game's own work for each console command that a script's `parse`
//    runs, and for each picture that `image` loads, counts at most
//    `luacommandcapus`; the Lua of the entries nested in it counts in full.
//  - A budget that ends leaves its garbage to Lua's own collector; only
//    near the memory cap is it collected at once (collectafterend).
//  - A frame's hook calls and timers share the frame's budget: an outermost
//    one may use what the frame has left when it starts, so a call still
//    running when that is spent ends there. That end is told by the
//    frame's line, which names the call, at most once a second, not by an
//    error line per call.
//  - The state's allocator refuses to grow past `luamemorycap`, and inside
//    an entry call charges what it hands out to the budget and refuses past
//    it: work in C functions that allocates (string functions, `..`,
//    compiling) is charged without each function counting for itself.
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
#include "base/timer.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "platform/files.h"
#include "rules/chat.h"
#include "script/luaapi.h"
#include "script/luafns.h"

#include <lua.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>

namespace fw {

lua_State* luastate;
int luahookcount;
constexpr bool chargeallocationsatstart = true;
bool luachargeallocations = chargeallocationsatstart;
std::vector<std::string> parsequeue;
int parsequeueactive;

namespace {

int64_t readclock(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The budgets' time is the main thread's processor time, which the scripts
// spend: a busy machine that holds the thread back does not end them early.
int64_t threadtime() {
    return readclock(CLOCK_THREAD_CPUTIME_ID);
}

// Reading the thread's clock is a system call: a few microseconds on a
// virtual machine, as long as thousands of Lua instructions, too dear for
// each of the API and library calls that the budget must look at (the bot
// script makes hundreds a frame). The monotonic clock is read in user space
// in a few tens of nanoseconds, and the thread's clock never runs faster.
// So a look at the budget's clock reads the monotonic clock, and the
// thread's clock only when this long has passed since it last did; in
// between it gives the last reading plus the monotonic time since, which is
// never below the thread's time and at most this much above it. A look that
// finds the budget spent on that estimate reads the thread's clock to be
// sure, so a loaded machine that holds the thread back ends nothing early.
constexpr int64_t clockcheckns = 100'000;

struct clockreading {
    int64_t mono = 0;
    int64_t thread = 0;
    bool taken = false;
};
clockreading lastreading;

// The test seam's clock (test_luaclockstep).
bool fakeclock;
int64_t fakestep;
int64_t fakens;

// The budget's clock as one look reads it.
int64_t budgetclock() {
    if (fakeclock) return fakens += fakestep;
    const int64_t mono = readclock(CLOCK_MONOTONIC);
    const int64_t since = mono - lastreading.mono;
    if (lastreading.taken && since >= 0 && since < clockcheckns) return lastreading.thread + since;
    lastreading = {mono, threadtime(), true};
    return lastreading.thread;
}

// The budget's clock read from the thread's clock itself.
int64_t budgetclockexact() {
    if (fakeclock) return fakens;
    lastreading = {readclock(CLOCK_MONOTONIC), threadtime(), true};
    return lastreading.thread;
}

// The count hook runs every this many instructions: calling it costs far
// more than an instruction, so it runs rarely enough that a tight loop pays
// a few percent, and often enough that a budget of millions is kept closely.
constexpr int luahookinterval = 10000;

// The largest script file luafile reads.
constexpr size_t maxluafile = size_t(16) << 20;

// The allocator charges one step of the budget per this many bytes it
// hands out, about what an instruction costs to write them; it reads the
// clock only once `allocchargebytes` have gathered, so small allocations
// cost an addition.
constexpr size_t allocbytesperstep = 64;
constexpr size_t allocchargebytes = size_t(64) << 10;
// What a command run by a script's `parse` costs the script's budget, in
// steps: about an alias call's own work.
constexpr long commandsteps = 10;
// What one console line printed for a script costs beyond its bytes.
constexpr long linesteps = 100;

// One instruction may walk a whole block that the state holds without
// allocating anything (a `..` whose result Lua finds among its texts, a
// comparison of two long texts), so the count hook comes the more often the
// larger the largest block is: the instructions between two of its looks
// walk at most about this many bytes (a fraction of a second's copying), and
// its clock ends even such a loop close to the budget's time. Scripts that
// hold blocks of a few kilobytes, as ordinary ones do, keep the usual
// interval.
constexpr size_t hookwalkbytes = size_t(1) << 30;

size_t memused;                                // bytes the state's allocator holds
size_t liveblocks[65];                         // the state's blocks by size class (the size's bit width)
int topclass;                                  // no class above this one holds blocks
lua_State* runningthread;                      // the coroutine that runs (luaresuming), null for the main one
size_t allocgathered;                          // bytes handed out inside entries, not yet charged
int depth;                                     // running entry calls
int busycount;                                 // running entries and walks (luabusy)
bool resetwaiting;                             // a luareset waits for busycount to reach 0
std::vector<std::function<void()>> afterreset; // work asked while a reset waited

// The frame's budget for hook calls and timers.
bool frameopen;
int64_t frameused;   // the budget's time the frame's calls spent
bool framecut;       // a call of this frame was ended by the frame's budget
bool framereported;  // this frame has had its turn at the frame's line
bool framelineshown; // the frame's line was printed, at `framelineat`
int32_t framelineat;

// The outermost entry's budget: its own, or what is left of the frame's.
long steps;
long steplimit;
int64_t entrystart; // the budget's clock at its start
int64_t timelimit;
int64_t forgiven;  // the game's work past the cap, which does not count
int64_t lastspent; // what the last outermost entry spent
bool framebound;   // the limits are the frame's
bool overbudget;
bool toolongreported;
bool nestedtoodeep;

constexpr int64_t entrytime = int64_t(luatimebudgetms) * 1'000'000;
constexpr int64_t framebudgettime = int64_t(luaframebudgetus) * 1000;
constexpr int64_t commandcap = int64_t(luacommandcapus) * 1000;
// A frame's call always ends at the frame's budget, never at its own first,
// and a frame's hook may ask for a few pieces of the game's work.
static_assert(luaframebudgetus < luatimebudgetms * 1000 && luacommandcapus * 5 < luaframebudgetus);

// The command that a script's `parse` runs now at one depth of entries,
// from `start`: `nested` is the time of the entries nested in it (the hooks
// a kick raises), which count on their own, and `forgiven` what of its time
// past the cap was forgiven already (when an entry nested in it began).
struct commandwork {
    bool open;
    int64_t start;
    int64_t nested;
    int64_t forgiven;
};
commandwork commandworks[luamaxdepth + 2];

// Forgives what the work of `w` took past the cap by `now` and was not
// forgiven yet.
void forgivework(commandwork& w, int64_t now) {
    const int64_t excess = now - w.start - w.nested - commandcap - w.forgiven;
    if (excess <= 0) return;
    forgiven += excess;
    w.forgiven += excess;
}

// The budget's time the outermost entry has spent by `now`.
int64_t spentby(int64_t now) {
    int64_t spent = now - entrystart - forgiven;
    // The running command's work past the cap does not count either.
    const commandwork& w = commandworks[depth];
    if (w.open) spent -= std::max<int64_t>(0, now - w.start - w.nested - commandcap - w.forgiven);
    return spent;
}

bool withinbudget() {
    if (steps >= steplimit) return false;
    if (spentby(budgetclock()) < timelimit) return true;
    return spentby(budgetclockexact()) < timelimit;
}

// Adds `n` steps to the running entry's budget; gives false once it is
// spent (and marks it so), without raising.
bool chargesteps(long n) {
    if (overbudget) return false;
    steps += n > 0 ? n : 0;
    if (withinbudget()) return true;
    overbudget = true;
    return false;
}

// Charges a growth of `bytes` made inside an entry call; false refuses it.
bool chargeallocation(size_t bytes) {
    if (overbudget) return false;
    allocgathered += bytes;
    if (allocgathered < allocchargebytes) return true;
    const long n = static_cast<long>(allocgathered / allocbytesperstep);
    allocgathered %= allocbytesperstep;
    return chargesteps(n);
}

int sizeclass(size_t n) {
    return int(std::bit_width(n));
}

// The count hook's interval for the blocks the state holds now.
int hookinterval() {
    if (overbudget) return 1;
    while (topclass > 0 && liveblocks[topclass] == 0) --topclass;
    // Every block is smaller than 2^topclass.
    const size_t most = topclass >= 63 ? 0 : hookwalkbytes >> topclass;
    return int(std::clamp<size_t>(most, 1, luahookinterval));
}

void counthook(lua_State* L, lua_Debug*);

// A block larger than all before it shortens the running thread's interval
// at once: the loop that walks it may already have begun.
void grewlargest() {
    lua_State* L = runningthread != nullptr ? runningthread : luastate;
    if (depth == 0 || L == nullptr) return;
    const int want = hookinterval();
    if (lua_gethookcount(L) > want) lua_sethook(L, counthook, LUA_MASKCOUNT, want);
}

void* luaalloc(void*, void* ptr, size_t osize, size_t nsize) {
    if (nsize == 0) {
        if (ptr != nullptr) --liveblocks[sizeclass(osize)];
        std::free(ptr);
        memused -= osize;
        return nullptr;
    }
    // Shrinking must never fail; growing stops at the cap, and inside an
    // entry call at the end of its budget (Lua raises its memory error,
    // which the entry reports as the budget's).
    if (nsize > osize && memused - osize + nsize > luamemorycap) return nullptr;
    if (nsize > osize && depth > 0 && luachargeallocations && !chargeallocation(nsize - osize))
        return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (p == nullptr) return nullptr;
    memused = memused - osize + nsize;
    if (ptr != nullptr) --liveblocks[sizeclass(osize)];
    const int c = sizeclass(nsize);
    ++liveblocks[c];
    if (c > topclass) {
        topclass = c;
        grewlargest();
    }
    return p;
}

int luapanic(lua_State* L) {
    const char* msg = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
    std::fprintf(stderr, "Lua panic outside a protected call: %s\n", msg);
    std::abort();
}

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
        if (withinbudget()) {
            // The interval follows the largest block; a coroutine left
            // counting single instructions by an earlier overrun goes back
            // to it too.
            const int want = hookinterval();
            if (lua_gethookcount(L) != want) lua_sethook(L, counthook, LUA_MASKCOUNT, want);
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
        return std::string(t, len < maxluaconsoleline ? len : maxluaconsoleline);
    }
    if (lua_type(L, -1) == LUA_TNUMBER) {
        char buf[64];
        std::snprintf(buf, sizeof buf, LUA_NUMBER_FMT, static_cast<double>(lua_tonumber(L, -1)));
        return buf;
    }
    return "";
}

// Prints an entry's error: the budget's once per outermost entry, and
// not at all when the frame's budget ended it (the frame's line tells that).
void reporterror(const std::string& text, bool budget) {
    if (budget) {
        if (toolongreported || framebound) return;
        toolongreported = true;
    }
    conmsg(color_red + "LUA ERROR: " + text.substr(0, maxluaconsoleline));
}

void startbudget(lua_State* L, long stepsallowed, int64_t timeallowed, bool forframe) {
    steps = 0;
    allocgathered = 0;
    entrystart = budgetclock();
    forgiven = 0;
    steplimit = stepsallowed;
    timelimit = timeallowed;
    framebound = forframe;
    overbudget = toolongreported = nestedtoodeep = false;
    lua_sethook(L, counthook, LUA_MASKCOUNT, hookinterval());
}

// A script stopped for its budget may leave much garbage behind (a table it
// was filling). Lua's own collector takes it back as later calls allocate,
// at their pace; but Lua 5.1 does not collect when an allocation fails, so
// near the cap that garbage would fail the next call's allocations. There
// it is collected at once, outside any entry. A whole collection walks the
// whole heap: it is made only when the state grew by `collectgrowth` since
// the least it held after an outermost call since the last one, so a script
// that holds a large heap and is ended every frame does not pay one each
// frame.
constexpr size_t collectnear = luamemorycap / 4 * 3;
constexpr size_t collectgrowth = luamemorycap / 16;
size_t collectedat; // what the state held after the last such collection, or less since

void collectafterend(lua_State* L, bool stopped) {
    collectedat = std::min(collectedat, memused);
    if (!stopped || memused < collectnear || memused < collectedat + collectgrowth) return;
    lua_gc(L, LUA_GCCOLLECT, 0);
    collectedat = memused;
}

// Runs `body` as one entry call; an outermost one gets `stepsallowed` and
// `timeallowed`, told to be the frame's by `forframe`.
bool runentry(int (*body)(lua_State*), void* data, long stepsallowed, int64_t timeallowed, bool forframe);

// Calls the API function of upvalue 1. An allocation that fails inside it
// (a bound missed, or a full machine) becomes Lua's memory error, raised
// once the C++ frames are gone, instead of ending the program. A Lua error
// raised by the function longjmps across the try block, which holds nothing
// to destroy. Past the budget the call raises at its return: the count hook
// sees it as one instruction, however long it took.
int guardedapi(lua_State* L) {
    const auto* f = static_cast<const luafunction*>(lua_touserdata(L, lua_upvalueindex(1)));
    int results = 0;
    bool failed = false;
    try {
        results = f->fn(L);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed) {
        // The message of Lua's own memory error, without a position.
        lua_pushliteral(L, "not enough memory");
        return lua_error(L);
    }
    luacharge(L, 0);
    return results;
}

int registerbody(lua_State* L) {
    for (const luafunction& f : luafunctions) {
        pushapifunction(L, f);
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

void pushapifunction(lua_State* L, const luafunction& f) {
    lua_pushlightuserdata(L, const_cast<luafunction*>(&f));
    lua_pushcclosure(L, guardedapi, 1);
}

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
    return runentry(body, data, luainstructionbudget, entrytime, false);
}

namespace {

bool runentry(int (*body)(lua_State*), void* data, long stepsallowed, int64_t timeallowed, bool forframe) {
    lua_State* L = luastate;
    if (L == nullptr || resetwaiting) return false;
    // The command whose work raised this entry.
    commandwork* outer = nullptr;
    int64_t nestedstart = 0;
    if (depth == 0) {
        startbudget(L, stepsallowed, timeallowed, forframe);
    } else {
        if (nestedtoodeep || overbudget) return false;
        if (depth >= luamaxdepth) {
            nestedtoodeep = true;
            conmsg(color_red + "LUA ERROR: Script events nested too deeply (more than " + itos(luamaxdepth) +
                   " levels)!");
            return false;
        }
        if (commandworks[depth].open) {
            // What the command's work took so far past the cap is forgiven
            // now, so that the Lua nested in it starts on what the budget
            // has left without that work; its own time then counts in full.
            outer = &commandworks[depth];
            nestedstart = budgetclock();
            forgivework(*outer, nestedstart);
        }
    }
    luabusy busy;
    ++depth;
    commandworks[depth].open = false;
    // The entry runs on the main thread, even when a coroutine called it.
    lua_State* const thread = runningthread;
    runningthread = nullptr;
    const int top = lua_gettop(L);
    const int rc = lua_cpcall(L, body, data);
    std::string error;
    // Past the budget every error is the budget's: a memory error is the
    // allocator refusing to charge, and any other came after it.
    const bool budgeterror = rc != 0 && overbudget;
    if (rc != 0) error = budgeterror ? std::string(luatoolong) : errortext(L);
    lua_settop(L, top);
    runningthread = thread;
    --depth;
    if (outer != nullptr) outer->nested += budgetclock() - nestedstart;
    if (depth == 0) {
        lastspent = std::max<int64_t>(0, budgetclock() - entrystart - forgiven);
        const bool stopped = overbudget;
        overbudget = false;
        if (stopped && framebound) framecut = true;
        collectafterend(L, stopped);
        lua_sethook(L, counthook, LUA_MASKCOUNT, hookinterval());
    }
    if (rc != 0) reporterror(error, budgeterror);
    return rc == 0;
}

} // namespace

void luaframebegin() {
    frameopen = true;
    frameused = 0;
    framecut = false;
    framereported = false;
}

namespace {

// Prints the frame's line, naming the call that the budget ended (`func` of
// the hook `hook`, or of a timer when it is null) when `func` is given, unless
// this frame had its line or the last came less than `luaframelinegapms`
// ago. A script that spends every frame would say so fifty times a second:
// the line comes again only after a second of the clock (or at once when
// the clock went back).
void frameline(const char* hook, const std::string* func) {
    if (framereported) return;
    framereported = true;
    const int32_t since = clocksub(clockms, framelineat);
    if (framelineshown && since < luaframelinegapms && since >= 0) return;
    framelineshown = true;
    framelineat = clockms;
    std::string ended;
    if (func != nullptr)
        ended = (hook != nullptr ? "hook '" + std::string(hook) + "' function '"
                                 : std::string("timer function '")) +
                left(*func, int(maxluaname)) + "' was ended, and ";
    conmsg(color_red + "LUA ERROR: Scripts used this frame's time (" + itos(luaframebudgetus / 1000) +
           " ms): " + ended + "the frame's remaining hook calls and timers are skipped");
}

} // namespace

bool luaframespent() {
    if (!frameopen || depth > 0) return false;
    if (!framecut && frameused < framebudgettime) return false;
    frameline(nullptr, nullptr);
    return true;
}

bool luaframeentry(int (*body)(lua_State*), void* data, const char* hook, const std::string& func) {
    if (!frameopen || depth > 0) return luaentry(body, data);
    // The call may use what the frame has left, at least a moment, so that
    // once that is spent it ends at its next look at the clock; never more
    // than its own limit.
    const int64_t left = std::max<int64_t>(1, framebudgettime - frameused);
    lastspent = 0;
    const bool ran = runentry(body, data, luainstructionbudget, std::min(left, entrytime), true);
    frameused += lastspent;
    // The line of a call that the frame's budget ended.
    if (framecut) frameline(hook, &func);
    return ran;
}

void luagameworkbegin() {
    if (depth == 0) return;
    commandwork& w = commandworks[depth];
    const int64_t now = budgetclock();
    // Work still open at this depth is over: what it took past the cap
    // stays forgiven.
    if (w.open) forgivework(w, now);
    w = {true, now, 0, 0};
}

void luagameworkend() {
    if (depth == 0) return;
    commandwork& w = commandworks[depth];
    if (!w.open) return;
    forgivework(w, budgetclock());
    w.open = false;
}

bool luaframecall() {
    return depth > 0 && framebound;
}

void luacallreturned(lua_State* L) {
    luacharge(L, 0);
}

void test_luaclockstep(int64_t stepns) {
    fakeclock = stepns > 0;
    fakestep = stepns;
}

void test_luaclockadvance(int64_t ns) {
    fakens += ns;
}

void luacharge(lua_State* L, long n) {
    if (depth == 0) return;
    if (!chargesteps(n)) raisetoolong(L);
}

bool luachargequiet(long n) {
    return depth == 0 || chargesteps(n);
}

lua_State* luaresuming(lua_State* co) {
    lua_State* const outer = runningthread;
    runningthread = co;
    // A coroutine keeps the interval it was made with until its count hook
    // runs: it gets the one for now, and past the budget it raises at once.
    if (depth > 0) lua_sethook(co, counthook, LUA_MASKCOUNT, hookinterval());
    return outer;
}

void luaresumed(lua_State* outer) {
    runningthread = outer;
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
    collectedat = 0;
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

void startserverscripts() {
    if (!cfg::mp_luaserver.empty()) {
        const std::string server = sysfolder + "/lua/" + cfg::mp_luaserver;
        if (files::filetype(server) == files::isfile) luafile(server);
    }
    if (cfg::mp_luamap == 1) {
        const std::string map = "maps/" + cfg::sv_map[1] + ".lua";
        if (files::filetype(map) == files::isfile) luafile(map);
    }
    const std::string bots = "bots/Standard AI.lua";
    if (files::filetype(bots) == files::isfile) luafile(bots);
    if (localplayer != nullptr && hookinuse("join") == 1) callhook("join", {localplayer->id});
}

namespace {

// The queued lines run after the spawn hooks, outside any entry call, yet
// they are the scripts' work: their commands share a budget of their own,
// as large as an entry's, so a queued alias fan-out stops as it would
// inside the script.
long queuedsteps;
int64_t queuedstart;
bool queuedspent;

bool meterqueued() {
    if (queuedspent) return true;
    queuedsteps += commandsteps;
    if (queuedsteps < luainstructionbudget && budgetclock() - queuedstart < entrytime) return false;
    queuedspent = true;
    conmsg(color_red + "LUA ERROR: " + luatoolong);
    return true;
}

} // namespace

int luaqueueparse(int active) {
    const int was = parsequeueactive;
    parsequeueactive = active;
    return was;
}

void luaclearparse() {
    parsequeue.clear();
}

void luarunparse() {
    // Taken first: the lines may queue further lines, or run the spawn code
    // that empties the queue again.
    std::vector<std::string> lines;
    lines.swap(parsequeue);
    // A run already metered (a script's own `parse`, or an outer runparse)
    // charges these lines too.
    const bool metered = commandmeter == nullptr;
    if (metered) {
        queuedsteps = 0;
        queuedstart = budgetclock();
        queuedspent = false;
        commandmeter = meterqueued;
    }
    for (const std::string& line : lines) {
        if (commandmeter == meterqueued && queuedspent) break;
        parsecmd(line, Cmdsrc::script);
    }
    if (metered) commandmeter = nullptr;
}

// ---- The core API functions ---------------------------------------------

namespace {

// Makes the arguments from `first` to `last` texts in place, raising the
// argument error of the first that is none or is longer than `most`, so that
// luatext reads them afterwards without raising (an optional one may be
// absent).
void checktexts(lua_State* L, int first, int last, int optionalfrom, size_t most = maxluatext) {
    for (int i = first; i <= last; ++i) {
        if (i >= optionalfrom && lua_isnoneornil(L, i)) continue;
        size_t len = 0;
        luaL_checklstring(L, i, &len);
        if (len > most) luaL_argerror(L, i, "text too long");
    }
}

// The text argument at `idx` (checked already) as a console line: cut to
// `maxluaconsoleline` bytes, read without copying the rest.
std::string consoleline(lua_State* L, int idx) {
    size_t len = 0;
    const char* t = lua_tolstring(L, idx, &len);
    return std::string(t, len < maxluaconsoleline ? len : maxluaconsoleline);
}

// Charges one console line of `len` bytes printed for a script; false once
// the budget is spent.
bool chargeline(size_t len) {
    return luachargequiet(linesteps + static_cast<long>(len / allocbytesperstep));
}

// The most bytes the lines in `parsequeue` hold together, and what they hold.
constexpr size_t maxparsequeuebytes = size_t(1) << 20;
size_t queuedbytes;

// Charges each command that a script's `parse` runs, before it runs. Each
// is a piece of the game's work of its own: what it takes past the cap is
// forgiven, so that a line of a few kicks and a map change finishes even
// where each takes long, while a loop of such lines, or a fan-out of quick
// commands, spends the budget.
// Lines that the game runs while a nested entry runs (not by a `parse` of
// that entry's own) have no record open at that depth and are charged only.
bool metercommand() {
    commandwork& w = commandworks[depth];
    if (w.open) {
        const int64_t now = budgetclock();
        forgivework(w, now);
        w = {true, now, 0, 0};
    }
    return !luachargequiet(commandsteps);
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
        luacharge(L, 1);
        if (lua_type(L, -2) == LUA_TSTRING && describe(L)) lua_rawseti(L, list, ++n);
        lua_pop(L, 1);
    }
    conmsg(title);
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, list, i);
        size_t len = 0;
        const char* t = lua_tolstring(L, -1, &len);
        // Printing stops where the budget ends, and the call raises after.
        const bool go = chargeline(len);
        if (go) conmsg(std::string(t, len));
        lua_pop(L, 1);
        if (!go) luacharge(L, 0);
    }
    lua_settop(L, base);
    return 0;
}

} // namespace

namespace luafn {

int print(lua_State* L) {
    checktexts(L, 1, 1, 2, SIZE_MAX);
    size_t len = 0;
    lua_tolstring(L, 1, &len);
    if (len > maxluaconsoleline) len = maxluaconsoleline;
    luacharge(L, linesteps + static_cast<long>(len / allocbytesperstep));
    const std::string line = consoleline(L, 1);
    // Made after everything that may raise: a script error leaves the
    // function without its destructors.
    const Scriptlines output;
    conmsg(line);
    return 0;
}

int msg(lua_State* L) {
    checktexts(L, 1, 1, 2, SIZE_MAX);
    if (hosting == 1 && ingame()) {
        const std::string line = consoleline(L, 1);
        const Scriptlines output;
        chatmsg(0, 1, line, 1, 0);
    }
    return 0;
}

int msg2(lua_State* L) {
    const int id = luaint(L, 1);
    checktexts(L, 2, 2, 3, SIZE_MAX);
    if (hosting == 1 && ingame()) {
        const std::string line = consoleline(L, 2);
        const Scriptlines output;
        chatmsg(0, 1, line, 1, id);
    }
    return 0;
}

int parse(lua_State* L) {
    checktexts(L, 1, 1, 2, maxparseline);
    luacharge(L, commandsteps);
    if (parsequeueactive == 1) {
        // The queue is only ever emptied whole.
        if (parsequeue.empty()) queuedbytes = 0;
        size_t len = 0;
        lua_tolstring(L, 1, &len);
        if (parsequeue.size() >= maxparsequeue || queuedbytes + len > maxparsequeuebytes)
            return luaL_error(L, "too many queued command lines");
        queuedbytes += len;
        parsequeue.push_back(luatext(L, 1));
        return 0;
    }
    {
        // Every command the line runs, aliases and nested lines included,
        // is charged; past the budget the run stops, and once its frames
        // have unwound the call raises the budget's error.
        bool (*const outer)() = commandmeter;
        commandmeter = metercommand;
        luagameworkbegin();
        parsecmd(luatext(L, 1), Cmdsrc::script);
        commandmeter = outer;
        // The last command's work is over.
        luagameworkend();
    }
    luacharge(L, 0);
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
    checktexts(L, 1, 2, 3, maxluaname);
    fw::addhook(luatext(L, 1), luatext(L, 2), priority);
    return 0;
}

int freehook(lua_State* L) {
    checktexts(L, 1, 2, 3, maxluaname);
    fw::freehook(luatext(L, 1), luatext(L, 2));
    return 0;
}

int sethookstate(lua_State* L) {
    const int state = luaint(L, 2);
    checktexts(L, 1, 1, 2, maxluaname);
    fw::sethookstate(luatext(L, 1), state);
    return 0;
}

int timer(lua_State* L) {
    const int time = luaint(L, 1);
    const int count = luaoptint(L, 4, 1);
    checktexts(L, 2, 2, 3, maxluaname);
    checktexts(L, 3, 3, 3, maxtimerparam);
    Tluatimer::addtimer(time, luatext(L, 2), luaopttext(L, 3, ""), count);
    return 0;
}

int freetimer(lua_State* L) {
    checktexts(L, 1, 1, 1, maxluaname);
    checktexts(L, 2, 2, 1, maxtimerparam);
    // It compares every timer.
    luacharge(L, luatimercount);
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
    allocgathered = 0;
    clearvalues(liveblocks, topclass, runningthread);
    clearvalues(frameopen, frameused, framecut, framereported, framelineshown, framelineat, queuedsteps,
                queuedstart, queuedspent, queuedbytes);
    clearvalues(steplimit, timelimit, entrystart, forgiven, lastspent, framebound, commandworks);
    clearvalues(lastreading, fakeclock, fakestep, fakens, collectedat);
    luachargeallocations = chargeallocationsatstart;
}
const resetat registeredlua(resetstage::records, resetlua);

} // namespace fw
