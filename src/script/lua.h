// The server's Lua state, the hooks and the script timers.
#pragma once

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace fw {

// The number of running script timers.
extern int luatimercount;
// No script timers, as at program start.
void resetlua();

// Re-creates the Lua state and clears hooks and timers (only while hosting).
void luareset();
// Runs every function attached to an argument-less hook.
void runhook(int id);

// 1 when at least one script function is added to the hook called `name`.
int hookinuse(const std::string& name);
// Calls every function of the hook `name` in the hook's order, in protected
// mode, with `text` as its one argument and one result expected. A failing
// call prints "LUA ERROR: " and the error text in red; a call that ran sets
// the decision to its result read as an integer (not a number: 0). Returns
// the decision, which starts at 0.
int runtexthook(const std::string& name, const std::string& text);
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
// mode, with the arguments and one result expected; errors and the decision
// as runtexthook gives them.
int callhook(const std::string& name, const std::vector<hookarg>& args);

// Test seam, not a user feature, while the scripting layer is missing: the
// hook `name` gets these functions in this order; a function that returns
// `test_hookerror` fails with the error text "test error". An empty list
// takes the hook's functions away again.
constexpr int test_hookerror = INT_MIN;
using testhookfn = std::function<int(const std::vector<hookarg>& args)>;
void test_sethook(const std::string& name, std::vector<testhookfn> functions);

// Runs Lua text in the server's state as a chunk called with `argcount`
// arguments, keeping `resultcount` results (-1 keeps them all).
int luastring(const std::string& text, int argcount, int resultcount);

struct Tluatimer {
    // Fires the script timers that are due.
    static void update();
    // Removes every script timer.
    static void freeall();
};

} // namespace fw
