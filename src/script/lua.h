// The server's Lua state, the hooks and the script timers.
//
// Only a hosting program has a state; on a client every function here does
// nothing. Every entry into Lua (a hook, a timer, the console's `lua`, a
// script file) runs inside a protected call under an instruction budget, so
// no script error or endless loop can end or stall the program.
#pragma once

#include <climits>
#include <functional>
#include <string>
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
// Console lines that `parse` queued while the `spawn` hook ran; they run
// through `runparse` once the spawn loop is over.
extern std::vector<std::string> parsequeue;
extern int parsequeueactive;
// No state, no hooks attached, no timers, as at program start.
void resetlua();

// Closes the state and, while hosting, makes a new one with the API
// registered and no hooks or timers. Asked while Lua runs, it takes effect
// once the outermost call into Lua has returned.
void luareset();
// Loads and runs the Lua file at `path` (while hosting); a load or run error
// is printed as a "LUA ERROR: " line.
void luafile(const std::string& path);
// Runs Lua text in the server's state as a chunk called with `argcount`
// arguments, keeping `resultcount` results (-1 keeps them all).
int luastring(const std::string& text, int argcount, int resultcount);
// Runs every function attached to an argument-less hook (second, minute,
// always, ms100).
void runhook(int id);
// Runs the console lines of `parsequeue` in order and empties it.
void runparse();

// 1 when the hook `name` is switched on (a script added a function to it or
// enabled it).
int hookinuse(const std::string& name);
// One argument of a hook call: an integer, a text or a boolean.
struct hookarg {
    enum kind { integer, text, boolean };
    kind k = integer;
    int i = 0;
    std::string s;
    hookarg(int v) : k(integer), i(v) {}
    hookarg(std::string v) : k(text), s(std::move(v)) {}
    hookarg(const char* v) : k(text), s(v) {}
    static hookarg flag(bool v) {
        hookarg a(v ? 1 : 0);
        a.k = boolean;
        return a;
    }
};
// Calls every function of the hook `name` in the hook's order, in protected
// mode, with the arguments and one result expected. A failing call prints
// "LUA ERROR: " and the error text in red and keeps the decision it had; a
// call that ran sets the decision to its result read as an integer (not a
// number: 0). Returns the decision, which starts at 0; nothing happens and 0
// comes back while the hook is off.
int callhook(const std::string& name, const std::vector<hookarg>& args);
// As callhook with the hook's one text argument.
int runtexthook(const std::string& name, const std::string& text);
// As callhook, with each result read as text (the `spawn` hook's equipment
// list); the text starts empty.
std::string callhooktext(const std::string& name, const std::vector<hookarg>& args);

// Test seam, not a user feature, kept until the game's tests drive hooks
// through real scripts: the hook `name` gets these functions in this order;
// a function that returns `test_hookerror` fails with the error text "test
// error". An empty list takes the hook's functions away again.
constexpr int test_hookerror = INT_MIN;
using testhookfn = std::function<int(const std::vector<hookarg>& args)>;
void test_sethook(const std::string& name, std::vector<testhookfn> functions);

struct Tluatimer {
    // Fires the script timers that are due.
    static void update();
    // Removes every script timer.
    static void freeall();
};

} // namespace fw
