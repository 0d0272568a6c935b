#include "script/bots.h"

#include "base/standins.h"

namespace fw {

// Stand-in: reads the bot names file; a failure only prints a message
// (src/script/bots.cpp).
void loadbotnames() {}
// Stand-in: removes every waypoint of the bots' routes (src/script/bots.cpp).
void Twp::freeall() {}
// Stand-in: runs the bot script's per-frame function for every bot and moves
// and aims the bots by their skill (src/script/bots.cpp).
void updatebots() {}
// Stand-in: runs the bot script again when bot_freeze is 0 and the script
// exists (src/script/bots.cpp).
void loadbotscript() {}
// Stand-in: runs the bot script's item scan for the bot, which may set its
// goal to an item in sight (src/script/bots.cpp). This one notes the call.
void botitemscan(int id) {
    notestandin("botitemscan", id);
}

} // namespace fw
