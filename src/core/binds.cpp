// Aliases and key binds.
//
// Tbind::check runs bound commands, and a bound command may itself change the
// bind list (a bound "bind" or "unbindall"); the walk therefore goes over a
// copy of the list taken when it starts.
#include "core/binds.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"

#include "core/command.h"
#include "core/conlog.h"
#include "base/framestate.h"
#include "core/keys.h"
#include "core/links.h"
#include "platform/input.h"

namespace fw {

// Turns key binds into per-frame input flags and console commands, and keeps the named scripts
// that commands can run as aliases. Tbind::check asks keystate for the state of each bound key,
// then either sets a flag for a built-in action such as "forward" or passes the bound text to
// parsecmd. The held flags are only ever raised there, so Tbind::cleardowns has to run before a
// released key reads as 0 again. Talias::Create and Talias::exec work on aliaslist, which keeps a
// running byte total so that the size limit can be checked without walking the list.
int heldattack, heldattack2, heldforward, heldback, heldleft, heldright, heldspeed, helduse, pressuse,
    heldshowscores;
// The direction pressed last on each axis: 0 for forward or left, 1 for back or right.
// Tbind::cleardowns leaves these alone, so the latest press still counts while both opposite keys
// are held.
int lastvertical, lasthorizontal;
Taliaslist aliaslist;
std::vector<Tbind> bindlist;
// When set, it replaces the real devices in rawstate for every key code; the filters in keystate
// still apply to its result.
std::function<int(int)> test_bindstate;

namespace {

// The raw state of a key: 1 pressed since the last frame, 2 held, else 0.
// Frame begin has already taken the presses of the mouse buttons, the wheel
// and the keys the menus use; the others are read here.
int rawstate(int code) {
    if (test_bindstate) return test_bindstate(code);
    if (code >= 1 && code <= 3) {
        if (mousedown[code] != 0) return 1;
        return mousehit[code] != 0 ? 2 : 0;
    }
    if (code == input::key_wheelup) return wheeldelta < 0 ? 1 : 0;
    if (code == input::key_wheeldown) return wheeldelta > 0 ? 1 : 0;
    if (code == input::key_console) return keyconsole != 0 ? 1 : 0;
    int hit = -1;
    switch (code) {
    case input::key_escape:
        hit = keyesc;
        break;
    case input::key_enter:
        hit = keyenter;
        break;
    case input::key_del:
        hit = keydelete;
        break;
    case input::key_leftarrow:
        hit = keyleft;
        break;
    case input::key_rightarrow:
        hit = keyright;
        break;
    case input::key_uparrow:
        hit = keyup;
        break;
    case input::key_downarrow:
        hit = keydown;
        break;
    case input::key_home:
        hit = keyhome;
        break;
    case input::key_end:
        hit = keyend;
        break;
    default:
        hit = input::keyhits(code);
        break;
    }
    // A press wins over the held state, so a key that went down and is still down gives 1 first.
    if (hit > 0) return 1;
    return input::keydown(code) ? 2 : 0;
}

int keystate(int code) {
    bool mouse = (code >= 1 && code <= 3) || code == input::key_wheelup || code == input::key_wheeldown;
    // While an in-game menu is open the mouse belongs to the menu.
    if (mouse && menuopen > 0) return 0;
    int s = rawstate(code);
    // The wheel and the console key have no held state. The device branches of rawstate give them
    // only 0 or 1, so this matters for a 2 coming from test_bindstate.
    if (s == 2 && (code == input::key_wheelup || code == input::key_wheeldown || code == input::key_console))
        s = 0;
    return s;
}

} // namespace

void Taliaslist::clear() {
    byname.clear();
    order.clear();
    held = 0;
}

const Talias* Taliaslist::find(std::string_view name) const {
    const auto it = byname.find(name);
    return it == byname.end() ? nullptr : &*it->second;
}

// An empty script removes the alias, or does nothing when the name is unknown. Replacing a script
// keeps the entry's place in the order.
void Taliaslist::set(const std::string& name, const std::string& script) {
    const auto it = byname.find(name);
    if (it != byname.end()) {
        // Copied out first, because erasing the map entry below invalidates what it refers to.
        const auto at = it->second;
        held -= at->script.size();
        if (script.empty()) {
            held -= at->name.size();
            byname.erase(it);
            order.erase(at);
        } else {
            at->script = script;
            held += script.size();
        }
        return;
    }
    if (script.empty()) return;
    held += name.size() + script.size();
    order.push_back(Talias{name, script});
    byname.emplace(order.back().name, std::prev(order.end()));
}

int Talias::Create(const std::string& name, const std::string& script) {
    if (name.empty()) return 0;
    const Talias* old = aliaslist.find(name);
    const size_t before = old == nullptr ? 0 : old->name.size() + old->script.size();
    const size_t after = script.empty() ? 0 : name.size() + script.size();
    // Only growth is checked, so shrinking or removing an alias works even at the limit. Changing
    // "ab" from "cdef" to "cdefgh" has before 6 and after 8, and adds 2 to the total.
    if (after > before && aliaslist.bytes() - before + after > maxaliasbytes) {
        conmsg(color_red + "ERROR: Cannot create alias '" + cutstr(name, 100) + "' (aliases hold more than " +
               itos(int64_t(maxaliasbytes >> 20)) + " MB)!");
        return 0;
    }
    aliaslist.set(name, script);
    return 0;
}

// Gives 1 when the alias exists and its script was run, else 0. The parser's state lives in
// globals, so each nested call keeps the outer line in its own locals and puts it back afterwards.
int Talias::exec(const std::string& name) {
    const Talias* alias = aliaslist.find(name);
    if (!alias) return 0;
    // A copy: the script may redefine or remove its own alias.
    const std::string script = alias->script;
    // The outer line is set aside, not copied: a long line of alias calls
    // would otherwise cost its whole length once for every call.
    std::string line = std::move(parseline), token = std::move(parsetoken);
    const int pos = parsepos, length = parselength;
    parsecmd(script);
    parseline = std::move(line);
    parsepos = pos;
    parselength = length;
    parsetoken = std::move(token);
    return 1;
}

// Keeps at most one bind per key: a new command replaces the old one in place, and an empty
// command removes it.
int Tbind::Create(const std::string& keyname, const std::string& command) {
    int key = keycode(keyname);
    if (key == 0) {
        conmsg(color_red + "BIND: Can't bind! Invalid key '" + keyname + "'!");
        return 0;
    }
    for (auto it = bindlist.begin(); it != bindlist.end(); ++it) {
        if (it->key == key) {
            if (command.empty()) {
                bindlist.erase(it);
            } else {
                it->script = command;
            }
            return 0;
        }
    }
    if (!command.empty()) bindlist.push_back(Tbind{key, command});
    return 0;
}

int Tbind::unbindall() {
    bindlist.clear();
    return 0;
}

int Tbind::check(int) {
    // The link is tested before the call because it may be unset.
    if (chatmode != 0 || (links.guifocusistextinput && links.guifocusistextinput() != 0)) return 0;
    const std::vector<Tbind> binds = bindlist;
    for (const Tbind& b : binds) {
        int s = keystate(b.key);
        if (s == 0) continue;
        const std::string& c = b.script;
        if (c == "attack") {
            heldattack = 1;
        } else if (c == "attack2") {
            // Unlike the other flags this one keeps the difference between a fresh press (1) and a
            // held key (2).
            heldattack2 = s;
        } else if (c == "forward") {
            heldforward = 1;
            if (s == 1) lastvertical = 0;
        } else if (c == "back") {
            heldback = 1;
            if (s == 1) lastvertical = 1;
        } else if (c == "left") {
            heldleft = 1;
            if (s == 1) lasthorizontal = 0;
        } else if (c == "right") {
            heldright = 1;
            if (s == 1) lasthorizontal = 1;
        } else if (c == "speed") {
            heldspeed = 1;
        } else if (c == "showscores") {
            heldshowscores = 1;
        } else if (c == "use") {
            helduse = 1;
            if (s == 1) pressuse = 1;
        } else if (s == 1) {
            parsecmd(c, Cmdsrc::bind);
        }
    }
    return 0;
}

int Tbind::cleardowns() {
    heldattack = heldattack2 = heldforward = heldback = heldleft = heldright = heldspeed = helduse =
        pressuse = heldshowscores = 0;
    return 0;
}

// The name of the first key bound to exactly this command; without one the text is a placeholder,
// such as "use-key" for "use".
std::string Tbind::find(const std::string& command) {
    for (const Tbind& b : bindlist) {
        if (b.script == command && b.key >= 0 && b.key < keynamecount) return keynames[b.key];
    }
    return command + "-key";
}

int Tbind::freecmd(const std::string& command) {
    std::erase_if(bindlist, [&](const Tbind& b) { return b.script == command; });
    return 0;
}

void resetbinds() {
    Tbind::cleardowns();
    clearvalues(lastvertical, lasthorizontal, aliaslist, bindlist, test_bindstate);
}
const resetat registeredbinds(resetstage::console, resetbinds);

} // namespace fw
