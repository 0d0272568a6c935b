// The server's Lua state, the hooks and the script timers.
//
// Only a hosting program has a state; on a client every function here does
// nothing. Every entry into Lua (a hook, a timer, the console's `lua`, a
// script file) runs inside a protected call under a budget of time and
// instructions, so no script error or endless loop can end or stall the
// program.
#pragma once

#include "base/hooktable.h"
#include "core/hooks.h"
#include "script/luastate.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace fw {

// The one state while hosting, else null.
extern lua_State* luastate;
// The number of hooks that scripts switched on with `addhook`, less those
// that `freehook` emptied; above 0 the server calls itself scripted.
extern int luahookcount;
// The number of running script timers.
extern int luatimercount;
// Bounds on what scripts hand to the program, which it keeps: the longest
// function or hook name, timer parameter and `parse` line (longer ones raise
// the argument error), the longest console line of `print`, `msg` and a
// script error (longer ones are cut), the most lines `parse` queues and the
// most functions attached to hooks at once (more are refused with a line).
constexpr size_t maxluaname = 256;
constexpr size_t maxtimerparam = 4096;
constexpr size_t maxparseline = size_t(16) << 10;
constexpr size_t maxluaconsoleline = size_t(16) << 10;
constexpr size_t maxparsequeue = 10000;
constexpr int maxluahooks = 1000;
// Console lines that `parse` queued while the `spawn` hook ran; they run
// through `runparse` once the spawn loop is over.
extern std::vector<std::string> parsequeue;
extern int parsequeueactive;
// What the parse queue's slots do (core/hooks.h): sets parsequeueactive and
// gives what it was; empties the queue.
int luaqueueparse(int active);
void luaclearparse();
// No state, no hooks attached, no timers, as at program start.
void resetlua();
void resetluahooks();
void resetluatimers();

// Closes the state and, while hosting, makes a new one with the API
// registered and no hooks or timers. Asked while Lua runs, it takes effect
// once the outermost call into Lua has returned.
void luareset();
// Runs `work` now, or, while a luareset waits for the running calls to
// return, right after that reset (so a server started from inside a script
// runs its scripts in the new state).
void luaafterreset(std::function<void()> work);
// Loads and runs the Lua file at `path` (while hosting); a load or run error
// is printed as a "LUA ERROR: " line. Asked while a reset waits, it runs
// after the reset.
void luafile(const std::string& path);
// A server that starts runs the scripts of the server (mp_luaserver), the
// map (with mp_luamap) and the bots, each when its file exists, then the
// `join` hook for the host's own player.
void startserverscripts();
// Runs Lua text in the server's state as a chunk called with `argcount` nil
// arguments (nothing outside a protected call may push values of its own),
// asking for `resultcount` results (-1 all), which are dropped. A compile or run error is
// printed as a "LUA ERROR: " line. Gives 0 when the text ran, else 1.
int luastring(const std::string& text, int argcount, int resultcount);
// The hook calls and timers of one frame share one budget besides each
// call's own: this much of the thread's processor time, measured on the
// machine that runs them. Half of the 20 ms frame: the game's own work and
// drawing keep the other half, so a host whose scripts spend it all still
// holds its frame rate, while an ordinary frame's scripts (the bot script's
// hooks and a server script's) take well under a millisecond and never come
// near it.
constexpr int luaframebudgetus = 10'000;
// The frame's budget binds a running call too: an outermost hook call or
// timer may use what the frame has left when it starts, and ends there, as
// "script ran too long" ends a call at its own limit (which the frame's
// always comes before). Every call into the API or the libraries spends
// budget, so no loop of any kind holds the frame past it.
// The game's own work for each console command that a script's `parse`
// runs (a kick, a map change, each of which may run hooks of its own)
// counts at most this much of the budget: the call that asked for it
// finishes even where that work takes long, while a loop of such calls
// still ends when the budget is spent. Lua that runs inside such a command
// (the hooks a kick raises) counts in full. The same cap holds for the
// game's work that an API function does on a script's behalf
// (luagameworkbegin): `image` loading a picture for the first time.
constexpr int luacommandcapus = 1'000;
// The frame's line ("Scripts used this frame's time", naming the call that
// was ended) comes at most once in this many milliseconds of `clockms`,
// however many frames spend the budget.
constexpr int luaframelinegapms = 1000;
// Starts a frame's script budget (the frame loop, at each frame's begin).
// Until the first call there is no frame budget.
void luaframebegin();
// True when the frame's budget is spent, so that hook walks and timers call
// nothing more this frame; the first time in a frame it prints the frame's
// line, unless that was printed less than `luaframelinegapms` before.
// Calls made inside a running script are part of that script's work and
// are never skipped.
bool luaframespent();
// Runs `body` as luaentry does; an outermost call runs on what is left of
// the frame's budget and counts against it. A call that the frame's budget
// ends prints no error line of its own, but the frame's line, which names
// it: the function `func` of the hook `hook`, or of a timer when `hook` is
// null.
bool luaframeentry(int (*body)(lua_State*), void* data, const char* hook, const std::string& func);
// Test seam: from the first call with a step above 0 (until a reset) the
// budgets' clock no longer reads the machine; it moves on by `stepns` at
// each look the budget takes (each count hook, each return from a library
// or API function, each charge, an entry's start and end) and by what
// test_luaclockadvance adds (a test's stand-in for long work of the game).
void test_luaclockstep(int64_t stepns);
void test_luaclockadvance(int64_t ns);
// Runs every function attached to an argument-less hook (second, minute,
// always, ms100).
void runhook(int id);
// Runs the console lines of `parsequeue` in order and empties it (the slot
// behind core/hooks.h's runparse).
void luarunparse();

// The layers below raise the hooks through core/hooks.h (hookinuse,
// callhook, callhooktext, runtexthook), whose slots the program fills with
// these.
// 1 when the hook `name` is switched on (a script added a function to it or
// enabled it).
int luahookinuse(const std::string& name);
// Calls every function of the hook `name` in the hook's order, in protected
// mode, with the `count` arguments and one result expected. A failing call
// prints "LUA ERROR: " and the error text in red and keeps the decision it
// had; a call that ran sets the decision to its result read as an integer
// (not a number: 0). Returns the decision, which starts at 0; nothing happens
// and 0 comes back while the hook is off.
// The hook's id is found without allocating, so an event whose hook is off
// costs a pointer test, a short name search and a flag test.
int luacallhook(std::string_view name, const hookarg* args, size_t count);
// As luacallhook, with each result read as text (the `spawn` hook's
// equipment list); the text starts empty.
std::string luacallhooktext(std::string_view name, const hookarg* args, size_t count);
// Pushes one argument on the Lua stack as its kind says.
void pushhookarg(lua_State* L, const hookarg& a);
// The id of the hook named exactly `name`, 0 when no hook has that name.
int hookid(std::string_view name);

// One script function attached to a hook.
struct Thook : luawalkentry {
    std::string name;                // a global's name, or a dotted path through tables
    int priority = 0;                // lower numbers are called first
    int intable = 0;                 // 1 when `name` holds "."
    std::vector<std::string> tables; // `name` split at "."
};
// Each hook's functions in call order (ids 1 to 99; id 0 stays empty).
extern std::array<luawalklist<Thook>, hookcount> hooklist;
// What the script functions addhook, freehook and sethookstate do.
void addhook(const std::string& hook, const std::string& func, int priority);
void freehook(const std::string& hook, const std::string& func);
void sethookstate(const std::string& hook, int state);

// One script timer: calls a script function with one text every `time` ms,
// `c` times (0 or less: until freed).
struct Tluatimer : luawalkentry {
    int start = 0; // `clockms` when made or last fired
    int time = 0;
    int c = 0;
    std::string func;
    std::vector<std::string> funct; // `func` split at "."
    std::string param;

    // Adds a timer that starts now, unless `maxluatimers` live already.
    static void addtimer(int time, const std::string& func, const std::string& param, int count);
    // Removes every timer when `func` is empty, else those of that function
    // and parameter.
    static void freetimer(const std::string& func, const std::string& param);
    // Fires the script timers that are due.
    static void update();
    // Removes every script timer.
    static void freeall();
};
// The most timers that may live at once; `addtimer` refuses more, with one
// console line until their number drops below half of it again.
constexpr int maxluatimers = 10000;
// The live timers in the order they were made.
extern luawalklist<Tluatimer> luatimerlist;

} // namespace fw
