// The console: its window, command list and the running of settings files.
#pragma once

#include <string>

namespace fw {

// Creates the console window at start-up (and again after a language change).
void initconsolewindow();
// Runs a file of console commands; 0 when it could not be opened.
int execfile(const std::string& path);

struct Tconcmd {
    // Loads the console's list of command names for completion.
    static void loadcmds();
};

} // namespace fw
