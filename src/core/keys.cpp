/*
 * Fills and searches a table of key names in which the array index is the key code. initkeynames
 * writes the whole table, keycode scans it and fills it first if entry 1 is still empty, and
 * resetkeynames, registered for the console reset stage, empties it again. Entry 1 thus doubles as
 * the mark of a filled table and has to keep a name.
 */
#include "core/keys.h"

#include "base/reset.h"
#include "base/text.h"

#include <initializer_list>

namespace fw {

std::string keynames[keynamecount];

namespace {

void setrange(int first, std::initializer_list<const char*> names) {
    // Names go to consecutive codes, so dropping one from a list shifts the rest: the list at 96
    // runs from kp_ins 96 to kp_plus 107.
    for (const char* n : names) keynames[first++] = n;
}

void fill() {
    for (std::string& n : keynames) n.clear();
    setrange(1, {"mouse1", "mouse2", "mouse3"});
    keynames[8] = "backspace";
    keynames[9] = "tab";
    keynames[12] = "clear";
    keynames[13] = "enter";
    keynames[27] = "escape";
    keynames[32] = "space";
    setrange(33, {"pgup", "pgdn", "end", "home", "leftarrow", "uparrow", "rightarrow", "downarrow", "select",
                  "print", "execute", "screen", "ins", "del"});
    for (int i = 0; i <= 9; ++i) keynames[48 + i] = std::string(1, static_cast<char>('0' + i));
    for (int i = 0; i < 26; ++i) keynames[65 + i] = std::string(1, static_cast<char>('A' + i));
    setrange(91, {"leftsys", "rightsys"});
    setrange(96, {"kp_ins", "kp_end", "kp_downarrow", "kp_pgdn", "kp_leftarrow", "kp_5", "kp_rightarrow",
                  "kp_home", "kp_uparrow", "kp_pgup", "kp_multiply", "kp_plus"});
    // A new list, since code 108 has no name.
    setrange(109, {"kp_minus", "kp_del", "kp_divide"});
    for (int i = 0; i < 12; ++i) {
        // Named: a literal + a temporary string draws a false warning from GCC 12 (GCC bug 105329).
        const std::string number = itos(i + 1);
        keynames[112 + i] = "F" + number;
    }
    setrange(160, {"leftshift", "rightshift", "leftctrl", "rightctrl", "leftalt", "rightalt"});
    setrange(186, {";", "=", ",", "-", ".", "/", "~"});
    setrange(219, {"(", "conkey", ")", "\""});
    keynames[226] = std::string(1, '\\'); // "\\" draws a false warning from GCC 12 (GCC bug 105329)
    setrange(290, {"mwheelup", "mwheeldown"});
}

} // namespace

void initkeynames() {
    fill();
}

int keycode(const std::string& name) {
    if (name.empty()) return 0;
    // The table is filled on first use too, so binds work before start-up has run.
    if (keynames[1].empty()) fill();
    std::string n = lower(name);
    for (int code = 0; code < keynamecount; ++code) {
        // The lowest matching code wins. Code 0 has no name, so a result of 0 can only mean "not
        // found".
        if (!keynames[code].empty() && lower(keynames[code]) == n) return code;
    }
    if (n == "shift") return 160;
    if (n == "kp_enter") return 13;
    return 0;
}

void resetkeynames() {
    clearvalues(keynames);
}
const resetat registeredkeynames(resetstage::console, resetkeynames);

} // namespace fw
