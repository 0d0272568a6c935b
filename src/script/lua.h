// The server's Lua state, the hooks and the script timers.
#pragma once

namespace fw {

// The number of running script timers.
extern int luatimercount;

// Re-creates the Lua state and clears hooks and timers (only while hosting).
void luareset();
// Runs every function attached to an argument-less hook.
void runhook(int id);

struct Tluatimer {
    // Fires the script timers that are due.
    static void update();
    // Removes every script timer.
    static void freeall();
};

} // namespace fw
