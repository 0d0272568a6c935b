// The in-game menu.
#pragma once

namespace fw {

// The key whose name the debug display shows; -1 when none.
extern int debugkey;

// Creates the in-game menu windows at start-up (and again after a language change).
void initgamemenu();

} // namespace fw
