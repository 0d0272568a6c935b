// Script timers: a script function called with one text after an interval,
// a number of times or until freed.
//
// The frame tests every timer once, so a timer fires at most once a frame.
// Timer functions make and free timers (their own too) while the frame walks
// the list, and a map change from inside one frees them all; luawalklist
// keeps the walk to the timers that were there when it began and never calls
// one after it was freed.
#include "script/lua.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "world/freemap.h"

#include <lua.hpp>

namespace fw {

int luatimercount;
luawalklist<Tluatimer> luatimerlist;

namespace {

// Whether the refusal of a timer past the cap was printed since the number
// of timers was last below half the cap (not merely below it: timers that
// remake themselves stay at the cap, and one line says so).
bool capreported;

void countchanged() {
    luatimercount = static_cast<int>(luatimerlist.size());
    if (luatimercount < maxluatimers / 2) capreported = false;
}

struct timercall {
    const std::vector<std::string>* parts;
    const std::string* param;
};

int firebody(lua_State* L) {
    auto* c = static_cast<timercall*>(lua_touserdata(L, 1));
    luapushbyname(L, *c->parts);
    lua_pushlstring(L, c->param->data(), c->param->size());
    lua_call(L, 1, 0);
    return 0;
}

} // namespace

void Tluatimer::addtimer(int time, const std::string& func, const std::string& param, int count) {
    // A timer function that makes two timers of itself doubles them every
    // frame; the cap keeps that to one frame's bounded work.
    if (luatimerlist.size() >= size_t(maxluatimers)) {
        if (!capreported) {
            capreported = true;
            conmsg(color_red + "LUA ERROR: Cannot add timer '" + func.substr(0, 100) + "' (more than " +
                   itos(maxluatimers) + " timers)!");
        }
        return;
    }
    Tluatimer t;
    t.start = clockms;
    t.time = time;
    t.c = count;
    t.func = func;
    t.funct = luanameparts(func);
    t.param = param;
    luatimerlist.append(std::move(t));
    countchanged();
}

void Tluatimer::freetimer(const std::string& func, const std::string& param) {
    if (func.empty())
        luatimerlist.freeall();
    else
        luatimerlist.remove([&](const Tluatimer& t) { return t.func == func && t.param == param; });
    countchanged();
}

void Tluatimer::update() {
    if (luastate == nullptr) return;
    luabusy busy;
    luatimerlist.walk([](Tluatimer& t) {
        if (luaresetwaiting() || luaframespent()) return false;
        const int32_t now = clockms;
        // A clock that went back (it wraps) makes the timer due at once.
        if (int64_t(now) - t.start < t.time && now >= t.start) return true;
        t.start = now;
        timercall call{&t.funct, &t.param};
        luaframeentry(firebody, &call, nullptr, t.func);
        // The walk stands on this timer: dropping it needs no search, so a
        // frame that ends many one-shot timers stays linear.
        if (!t.removed && t.c >= 1 && --t.c == 0) {
            luatimerlist.drop(t);
            countchanged();
        }
        return true;
    });
}

void Tluatimer::freeall() {
    luatimerlist.freeall();
    countchanged();
}

void resetluatimers() {
    clearvalues(luatimercount, luatimerlist, capreported);
}
const resetat registeredluatimers(resetstage::records, resetluatimers);

[[maybe_unused]] const bool freestimers = onfreemap(Freestep::scripttimers, [] { Tluatimer::freeall(); });

} // namespace fw
