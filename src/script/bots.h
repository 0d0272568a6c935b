// Bots: names, adding and removing, and the per-frame driver.
#pragma once

#include "script/lua.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace fw {

// Queues the configured number of bots (bot_count) to join as the map starts.
void queuebots();
// Reads the bot names file (bots/names.txt) at start-up: every non-empty
// line is one name. A failure prints a message and keeps the names there were.
void loadbotnames();
// The names bots are given, in file order.
extern std::vector<std::string> botnames;
// No names, as at program start.
void resetbotnames();
// A name for a new bot: bot_prefix and a random name no player has (after
// 320 tries one that may be taken); without names bot_prefix and the
// language's word for a bot.
std::string botname();
// Runs the bot script again (when bot_freeze is 0 and the script exists).
void loadbotscript();

// The per-frame bot driver of the host: each bot's script step, aim and
// movement.
void updatebots();

// The bots hear player `id`'s radio message `radio`: the bot script's
// ai_hear_radio, while the bots are not frozen.
void botheardradio(int id, int radio);
// The bot script hears that bot `id` spawned (ai_onspawn): false when the
// call failed.
bool botspawned(int id);
// The bots hear player `id`'s chat line `text` (`team` 1 a team line): the
// bot script's ai_hear_chat, while the bots are not frozen.
void botheardchat(int id, const std::string& text, int team);
// The bots' own reaction to player `id`'s radio line `radio`, besides the
// script's (none: the script hears radio through ai_hear_radio).
void botradio(int id, int radio);
// Resets the AI state of every living bot (round start), or of one bot
// (spawn).
void resetbots();
void resetbot(int id);
// Which bots the bot commands add, remove and count: of any team, of team 1
// or of team 2 (the teams' own numbers), or every bot.
enum botkinds : int {
    bots_any = 0,
    bots_t = 1,
    bots_ct = 2,
    bots_all = -1,
};
// Adds a bot of `kind` (any, T or CT; an empty name takes a random one): 1
// when it was added or, on a client, the request forwarded to the server; 0
// when refused.
int cmd_bot_add(int kind, const std::string& name);
// Removes a bot of `kind` (any, T or CT), or every bot; a client forwards
// the request to the server.
void cmd_bot_remove(int kind);
// Kills every living bot; a client forwards the request to the server.
void cmd_bot_kill();

// The bots still to be added one by one (`botqueue`), their team (0
// automatic, 1, 2) and the frames until the next one joins.
extern int botqueue, botqueueteam, botqueuedelay;
// No bots queued, as at program start.
void resetbotqueue();

// The bots of a side (any, team 1, or teams 2 and 3 for `bots_ct`), with
// `living` 1 only those alive.
int countbots(int kind, int living);

// Calls the bot script's global function `name` with its arguments in a
// protected call, while a script state exists, the bots are not frozen and
// the script defines the function. A failing call prints the function's
// error and freezes the bots, so that one broken script does not flood the
// console every frame; a failure while the bots are frozen already (one
// callback failing inside another) prints nothing more. True when the call
// ran without an error.
bool callbotscript(const char* name, std::initializer_list<hookarg> args);
// Sets the bot's mission goal to the tile of a random map entity of type
// `enttype`, or (-100, -100) when there is none. `state` and `aistate` are
// Te::getrandom's two filters in its order (the entity's `ai`, then its
// first value; -1 any): the bomb plant's (0, -1) takes every spot no script
// marked.
void botsetgoal(int id, int enttype, int state, int aistate);

// The bots' waypoint system: there is none (routes are searched on the
// tile grid), so the map's end has nothing to free.
struct Twp {
    static void freeall();
};

} // namespace fw
