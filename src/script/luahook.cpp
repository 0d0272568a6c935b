// The hook registry and the one helper through which every game event calls
// the script functions attached to its hook (the slots of core/hooks.h).
//
// A hook's functions are kept in call order: ascending priority, and among
// equal priorities the one added last first, so the highest priority has
// the last word on a result. Functions are looked up by name at every call,
// so a script may redefine a hooked function at any time. Scripts add and
// remove functions while an event walks the very list (luawalklist keeps
// that safe); each function runs as its own entry call (luaentry), so one
// that fails or runs too long only loses its own say.
#include "script/lua.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/settings.h"

#include <lua.hpp>

#include <cmath>

namespace fw {

std::array<luawalklist<Thook>, hookcount> hooklist;

namespace {

// One call of one attached function, handed to the protected body.
struct hookcall {
    const std::vector<std::string>* parts;
    const hookarg* args;
    size_t count;
    bool textresult;
    int result;       // the call's result as an integer
    std::string text; // or as a text
};

// Lua numbers become the event's integer by truncation; NaN and values no
// int holds cannot come back as a decision other than their clamp.
int numbertoint(lua_Number n) {
    if (std::isnan(n)) return 0;
    if (n >= 2147483647.0) return INT32_MAX;
    if (n <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(n);
}

// Whether the refusal of a function past the bound was printed since the
// number of functions was last below half the bound (a script that frees
// one and adds two at the bound still gets one line).
bool hookcapreported;

// The functions attached to all hooks.
size_t attachedhooks() {
    size_t n = 0;
    for (const auto& list : hooklist) n += list.size();
    return n;
}

} // namespace

void pushhookarg(lua_State* L, const hookarg& a) {
    if (a.k == hookarg::text)
        lua_pushlstring(L, a.s.data(), a.s.size());
    else if (a.k == hookarg::boolean)
        lua_pushboolean(L, a.i);
    else
        lua_pushinteger(L, a.i);
}

namespace {

int callbody(lua_State* L) {
    auto* c = static_cast<hookcall*>(lua_touserdata(L, 1));
    luapushbyname(L, *c->parts);
    for (size_t i = 0; i < c->count; ++i) pushhookarg(L, c->args[i]);
    lua_call(L, static_cast<int>(c->count), 1);
    if (c->textresult) {
        size_t len = 0;
        // A number becomes its text here, inside the protected call.
        const char* t = lua_isstring(L, -1) ? lua_tolstring(L, -1, &len) : nullptr;
        if (t != nullptr)
            c->text.assign(t, len);
        else
            c->text.clear();
    } else {
        c->result = lua_isnumber(L, -1) ? numbertoint(lua_tonumber(L, -1)) : 0;
    }
    return 0;
}

// Calls the hook's functions in order; the last call that ran decides.
void walkhook(int id, const hookarg* args, size_t count, bool textresult, int& decision, std::string* text) {
    luabusy busy;
    hooklist[id].walk([&](Thook& h) {
        if (luaresetwaiting() || luaframespent()) return false;
        hookcall c{&h.tables, args, count, textresult, 0, {}};
        if (luaframeentry(callbody, &c, hookname[id].c_str(), h.name)) {
            decision = c.result;
            if (text != nullptr) *text = std::move(c.text);
        }
        return true;
    });
}

} // namespace

int luacallhook(std::string_view name, const hookarg* args, size_t count) {
    if (luastate == nullptr) return 0;
    const int id = hookid(name);
    if (id <= 0 || hookused[id] != 1) return 0;
    int decision = 0;
    walkhook(id, args, count, false, decision, nullptr);
    return decision;
}

int hookid(std::string_view name) {
    if (name.empty()) return 0;
    for (int id = 1; id < hookcount; ++id)
        if (hookname[id].size() == name.size() && hookname[id] == name) return id;
    return 0;
}

int luahookinuse(const std::string& name) {
    if (luastate == nullptr) return 0;
    const int id = hookid(name);
    return id > 0 && hookused[id] == 1 ? 1 : 0;
}

std::string luacallhooktext(std::string_view name, const hookarg* args, size_t count) {
    std::string text;
    if (luastate == nullptr) return text;
    const int id = hookid(name);
    if (id <= 0 || hookused[id] != 1) return text;
    int unused = 0;
    walkhook(id, args, count, true, unused, &text);
    return text;
}

void runhook(int id) {
    if (luastate == nullptr || id <= 0 || id >= hookcount || hookused[id] != 1) return;
    int unused = 0;
    walkhook(id, nullptr, 0, false, unused, nullptr);
}

void addhook(const std::string& hook, const std::string& func, int priority) {
    const int id = hookid(hook);
    if (id == 0) {
        conmsg(color_red + "LUA ERROR: Cannot add '" + func + "' to hook '" + hook +
               "' (hook does not exist)!");
        return;
    }
    // Re-adding a function replaces its entry; anything else past the bound
    // is refused, with one line until a function is freed.
    bool attached = false;
    hooklist[id].each([&](const Thook& h) { attached = attached || h.name == func; });
    if (!attached && attachedhooks() >= size_t(maxluahooks)) {
        if (!hookcapreported) {
            hookcapreported = true;
            conmsg(color_red + "LUA ERROR: Cannot add '" + func + "' to hook '" + hook + "' (more than " +
                   itos(maxluahooks) + " hook functions)!");
        }
        return;
    }
    if (cfg::debuglua == 1)
        conmsg(colorprefix(115, 110, 255) + "Lua: Adding function '" + func + "' to hook '" + hook + "'");
    if (hookused[id] == 0) {
        hookused[id] = 1;
        ++luahookcount;
    }
    hooklist[id].remove([&](const Thook& h) { return h.name == func; });
    Thook h;
    h.name = func;
    h.priority = priority;
    h.intable = func.find('.') != std::string::npos ? 1 : 0;
    h.tables = luanameparts(func);
    hooklist[id].insert(std::move(h), [&](const Thook& e) { return e.priority >= priority; });
}

void freehook(const std::string& hook, const std::string& func) {
    for (int id = 1; id < hookcount; ++id) {
        if (hookname[id] != hook) continue;
        const int removed = hooklist[id].remove([&](const Thook& h) { return h.name == func; });
        if (removed > 0 && attachedhooks() < size_t(maxluahooks / 2)) hookcapreported = false;
        if (cfg::debuglua == 1)
            for (int i = 0; i < removed; ++i)
                conmsg(colorprefix(115, 110, 255) + "Lua: Removing function '" + func + "' from hook '" +
                       hook + "'");
        if (hooklist[id].empty() && hookused[id] == 1) {
            hookused[id] = 0;
            // Only a hook that this call emptied was counted by addhook: one
            // that sethookstate switched on with no function never was, and
            // counting it off would clear the scripted-server flag while other
            // hooks still have functions.
            if (removed > 0 && luahookcount > 0) --luahookcount;
        }
    }
}

void sethookstate(const std::string& hook, int state) {
    const std::string name = replace(hook, "hook_", "");
    const int id = hookid(name);
    if (id == 0) return;
    hookused[id] = state == 1 ? 1 : 0;
    if (cfg::debuglua == 1)
        conmsg(colorprefix(115, 110, 255) + (state == 1 ? "Lua: Enabling hook '" : "Lua: Disabling hook '") +
               name + "'");
}

void clearhooks() {
    luahookcount = 0;
    hookcapreported = false;
    for (int id = 0; id < hookcount; ++id) {
        hookused[id] = 0;
        hooklist[id].freeall();
    }
}

void resetluahooks() {
    clearvalues(hooklist, hookcapreported);
}
const resetat registeredluahooks(resetstage::records, resetluahooks);

} // namespace fw
