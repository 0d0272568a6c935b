#include "script/lua.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/standins.h"
#include "core/conlog.h"
#include "script/luafns.h"
#include "script/luastate.h"

#include <map>

namespace fw {

lua_State* luastate;
int luahookcount;
int luatimercount;
std::vector<std::string> parsequeue;
int parsequeueactive;

namespace {
// The hooks' functions that tests set, by hook name.
std::map<std::string, std::vector<testhookfn>> testhooks;
} // namespace

// Stand-in: re-creates the Lua state with the API registered, runs the
// server and map scripts, and clears hooks and timers (src/script/lua.cpp).
void luareset() {}
// Stand-in: loads and runs a Lua file in the server's state
// (src/script/lua.cpp).
void luafile(const std::string&) {}
// Stand-in: runs every function attached to an argument-less hook
// (src/script/lua.cpp).
void runhook(int) {}
// Stand-in: runs the queued console lines and empties the queue
// (src/script/lua.cpp). This one only empties it.
void runparse() {
    parsequeue.clear();
}
// Stand-in: fires the script timers that are due (src/script/lua.cpp).
void Tluatimer::update() {}
// Stand-in: removes every script timer (src/script/lua.cpp). With no timers
// there is only the count to clear.
void Tluatimer::freeall() {
    luatimercount = 0;
}
// Stand-in: charges work to the running entry call's budget
// (src/script/lua.cpp). This one charges nothing.
void luacharge(lua_State*, long) {}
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
// Stand-in: calls the hook's functions and reads each result as text
// (src/script/lua.cpp). This one gives the empty text.
std::string callhooktext(const std::string& name, const std::vector<hookarg>&) {
    notestandin("hooktext", name);
    return "";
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

namespace luafn {
// Stand-in: the script function print (src/script/lua.cpp).
int print(lua_State*) {
    notestandin("print");
    return 0;
}
// Stand-in: the script function msg (src/script/lua.cpp).
int msg(lua_State*) {
    notestandin("msg");
    return 0;
}
// Stand-in: the script function msg2 (src/script/lua.cpp).
int msg2(lua_State*) {
    notestandin("msg2");
    return 0;
}
// Stand-in: the script function parse (src/script/lua.cpp).
int parse(lua_State*) {
    notestandin("parse");
    return 0;
}
// Stand-in: the script function vars (src/script/lua.cpp).
int vars(lua_State*) {
    notestandin("vars");
    return 0;
}
// Stand-in: the script function funcs (src/script/lua.cpp).
int funcs(lua_State*) {
    notestandin("funcs");
    return 0;
}
// Stand-in: the script function addhook (src/script/lua.cpp).
int addhook(lua_State*) {
    notestandin("addhook");
    return 0;
}
// Stand-in: the script function freehook (src/script/lua.cpp).
int freehook(lua_State*) {
    notestandin("freehook");
    return 0;
}
// Stand-in: the script function sethookstate (src/script/lua.cpp).
int sethookstate(lua_State*) {
    notestandin("sethookstate");
    return 0;
}
// Stand-in: the script function timer (src/script/lua.cpp).
int timer(lua_State*) {
    notestandin("timer");
    return 0;
}
// Stand-in: the script function freetimer (src/script/lua.cpp).
int freetimer(lua_State*) {
    notestandin("freetimer");
    return 0;
}
} // namespace luafn

void resetlua() {
    luastate = nullptr;
    clearvalues(luahookcount, luatimercount, parsequeue, parsequeueactive, testhooks);
}

} // namespace fw
