// Bots: names, adding and removing, and the per-frame driver.
#pragma once

#include "script/lua.h"

#include <initializer_list>
#include <string>

namespace fw {

// Queues the configured number of bots (bot_count) to join as the map starts.
void queuebots();
// Reads the bot names file at start-up; a failure only prints a message.
void loadbotnames();
// Runs the bot script again (when bot_freeze is 0 and the script exists).
void loadbotscript();

// Draws the bots' debug view over the game (the HUD calls it while debugai
// is on).
void drawbotdebug();

// The per-frame bot driver of the host: each bot's script step, aim and
// movement.
void updatebots();

// The bot of that id looks for items worth taking after it entered a tile.
void botitemscan(int id);

// The bots hear player `id`'s radio message `radio`: the bot script's
// ai_hear_radio, while the bots are not frozen.
void botheardradio(int id, int radio);
// The bots' own reaction to player `id`'s radio line `radio`, besides the
// script's.
void botradio(int id, int radio);
// Resets the AI state of every living bot (round start), or of one bot
// (spawn).
void resetbots();
void resetbot(int id);
// Adds a bot (kind 0 any team, 1 team 1, 2 team 2; an empty name takes a
// random one): 1 when it was added or, on a client, the request forwarded to
// the server; 0 when refused.
int cmd_bot_add(int kind, const std::string& name);
// Removes a bot of kind 0 (any), 1 or 2, or with -1 every bot; a client
// forwards the request to the server.
void cmd_bot_remove(int kind);
// Kills every living bot; a client forwards the request to the server.
void cmd_bot_kill();

// The bots still to be added one by one (`botqueue`), their team (0
// automatic, 1, 2) and the frames until the next one joins.
extern int botqueue, botqueueteam, botqueuedelay;
// No bots queued, as at program start.
void resetbotqueue();

// The bots of a side (kind 0 all, 1 team 1, 2 teams 2 and 3), with `living`
// 1 only those alive.
int countbots(int kind, int living);

// Calls the bot script's global function `name` with its arguments in a
// protected call, while a script state exists, the bots are not frozen and
// the script defines the function. A failing call prints the function's error and freezes the bots, so that
// one broken script does not flood the console every frame. True when the
// call ran without an error.
bool callbotscript(const char* name, std::initializer_list<hookarg> args);
// Sets the bot's mission goal to the tile of a random map entity of type
// `enttype` (filtered by `state` and `aistate`, -1 any), or (-100, -100)
// when there is none.
void botsetgoal(int id, int enttype, int state, int aistate);

// The bots' waypoint system.
struct Twp {
    // Removes every waypoint.
    static void freeall();
};

} // namespace fw
