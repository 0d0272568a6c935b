#include "script/lua.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/standins.h"
#include "core/conlog.h"

#include <map>

namespace fw {

int luatimercount;

namespace {
// The hooks' functions that tests set, by hook name.
std::map<std::string, std::vector<testhookfn>> testhooks;
} // namespace

// Stand-in: re-creates the Lua state with the API registered, runs the
// server and map scripts, and clears hooks and timers (src/script/lua.cpp).
void luareset() {}
// Stand-in: runs every function attached to an argument-less hook
// (src/script/lua.cpp).
void runhook(int) {}
// Stand-in: fires the script timers that are due (src/script/lua.cpp).
void Tluatimer::update() {}
// Stand-in: removes every script timer (src/script/lua.cpp). With no timers
// there is only the count to clear.
void Tluatimer::freeall() {
    luatimercount = 0;
}
// Stand-in: 1 when a script function is attached to the hook `name`
// (src/script/lua.cpp). With no Lua state only the functions tests set are.
int hookinuse(const std::string& name) {
    return testhooks.count(name) != 0 ? 1 : 0;
}
int runtexthook(const std::string& name, const std::string& text) {
    return callhook(name, {hookarg(text)});
}
// Stand-in: pushes each function of the hook and the arguments onto the Lua
// stack, calls it in protected mode and reads its result as an integer
// (src/script/lua.cpp). This one notes the call and plays the functions that
// tests set.
int callhook(const std::string& name, const std::vector<hookarg>& args) {
    std::string line = name;
    for (const hookarg& a : args) {
        line += ' ';
        line += a.k == hookarg::text ? a.s : a.k == hookarg::boolean ? (a.i ? "true" : "false") : itos(a.i);
    }
    notestandin("hook", line);
    int decision = 0;
    auto it = testhooks.find(name);
    if (it == testhooks.end()) return 0;
    const std::vector<testhookfn> functions = it->second; // a function may set hooks
    for (const testhookfn& f : functions) {
        const int r = f(args);
        if (r == test_hookerror)
            conmsg(color_red + "LUA ERROR: test error");
        else
            decision = r;
    }
    return decision;
}
void test_sethook(const std::string& name, std::vector<testhookfn> functions) {
    if (functions.empty())
        testhooks.erase(name);
    else
        testhooks[name] = std::move(functions);
}
// Stand-in: runs Lua text in the server's state (src/script/lua.cpp). This
// one says that there is no scripting.
int luastring(const std::string&, int, int) {
    conmsg(color_orange + "Lua scripting is not built yet");
    return 0;
}

void resetlua() {
    clearvalues(luatimercount, testhooks);
}

} // namespace fw
