// Bots: names, adding and removing, and the per-frame driver.
#pragma once

namespace fw {

// Reads the bot names file at start-up; a failure only prints a message.
void loadbotnames();

// The bots' waypoint system.
struct Twp {
    // Removes every waypoint.
    static void freeall();
};

} // namespace fw
