// Bots: names, adding and removing, and the per-frame driver.
#pragma once

namespace fw {

// Reads the bot names file at start-up; a failure only prints a message.
void loadbotnames();
// Runs the bot script again (when bot_freeze is 0 and the script exists).
void loadbotscript();

// The per-frame bot driver of the host: each bot's script step, aim and
// movement.
void updatebots();

// The bot of that id looks for items worth taking after it entered a tile.
void botitemscan(int id);

// The bots' waypoint system.
struct Twp {
    // Removes every waypoint.
    static void freeall();
};

} // namespace fw
