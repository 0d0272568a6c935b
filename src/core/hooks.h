// The script hooks as events of the layers that raise them.
//
// The game, the network and the rules raise a script hook by its name, with
// its arguments, where its event happens; the scripting layer (script/lua.h)
// runs the script functions attached to it and gives their decision. The
// scripts sit above every layer that raises hooks, so the calls go through
// the slots here, which the program fills with the scripting layer's when it
// is wired (app/wiring.cpp). Empty slots mean no scripts: every hook is off,
// every decision 0 and every text empty.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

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

struct Thookcalls {
    // 1 when the hook `name` is switched on.
    std::function<int(const std::string& name)> inuse;  // filled by luahookinuse (script/lua.h)
    // Calls the hook's functions with the arguments and gives the decision,
    // its result read as an integer or, with `calltext`, as a text.
    // Filled by luacallhook (script/lua.h).
    std::function<int(std::string_view name, const hookarg* args, size_t count)> call;
    // Filled by luacallhooktext (script/lua.h).
    std::function<std::string(std::string_view name, const hookarg* args, size_t count)> calltext;
    // The console lines that scripts hand to `parse` wait in a queue while
    // it is active (the spawn hook's, so that they run once the spawning is
    // over): sets whether it is active and gives whether it was; empties
    // it; runs its lines in order and empties it.
    std::function<int(int active)> queueparse;  // filled by luaqueueparse (script/lua.h)
    std::function<void()> clearparse;  // filled by luaclearparse (script/lua.h)
    std::function<void()> runparse;  // filled by luarunparse (script/lua.h)
};

extern Thookcalls hookcalls;

// Each goes through its slot; see script/lua.h for what the scripts do.
// 1 when the hook is switched on (a script added a function to it or
// enabled it).
int hookinuse(const std::string& name);
// Calls the functions of the hook `name` with the arguments: the decision,
// 0 while the hook is off.
int callhook(std::string_view name, std::initializer_list<hookarg> args);
int callhook(std::string_view name, const std::vector<hookarg>& args);
// As callhook with the hook's one text argument.
int runtexthook(std::string_view name, const std::string& text);
// As callhook, with each result read as text (the `spawn` hook's equipment
// list); the text starts empty.
std::string callhooktext(std::string_view name, const std::vector<hookarg>& args);
// The queue of the scripts' `parse` lines: active or not (gives whether it
// was), emptied, run (`runparse`).
int queueparse(int active);
void clearparsequeue();
void runparse();

// Empties every slot.
void resethookcalls();

} // namespace fw
