// The key name table: the names by which binds name their keys.
//
// Index = key code: the platform's virtual-key numbers, mouse buttons 1 to 3
// and the two wheel codes 290 and 291 (fw::input's codes). Unnamed codes hold
// an empty text.
#pragma once

#include <string>

namespace fw {

constexpr int keynamecount = 300;
extern std::string keynames[keynamecount];

// Fills `keynames` at start-up.
void initkeynames();
// Empties `keynames`, as before start-up (keycode fills it again on use).
void resetkeynames();
// The key code of a key name without regard to case; "shift" is 160 and
// "kp_enter" 13; 0 for an empty or unknown name.
int keycode(const std::string& name);

} // namespace fw
