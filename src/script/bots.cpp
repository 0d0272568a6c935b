#include "script/bots.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/standins.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "game/player.h"
#include "script/lua.h"

#include <lua.hpp>

#include <string>

namespace fw {

// Stand-in: reads the bot names file; a failure only prints a message
// (src/script/bots.cpp).
void loadbotnames() {}
// Stand-in: queues bot_count bots to be added once the map has started, so
// that they join after the local player (src/script/bots.cpp). This one
// notes the call.
void queuebots() {
    notestandin("queuebots");
}
// Stand-in: removes every waypoint of the bots' routes (src/script/bots.cpp).
void Twp::freeall() {}
// Stand-in: runs the bot script's per-frame function for every bot and moves
// and aims the bots by their skill (src/script/bots.cpp).
void updatebots() {}
// Stand-in: runs the bot script again when bot_freeze is 0 and the script
// exists (src/script/bots.cpp).
void loadbotscript() {}
// Stand-in: draws each living bot's debug view, its goal and state, over
// the game while debugai is on (src/script/bots.cpp). This one notes the call.
void drawbotdebug() {
    notestandin("drawbotdebug");
}
// Stand-in: runs the bot script's item scan for the bot, which may set its
// goal to an item in sight (src/script/bots.cpp). This one notes the call.
void botitemscan(int id) {
    notestandin("botitemscan", id);
}

namespace {

// One call of a bot script function, handed to the protected body.
struct botcall {
    const char* name;
    const hookarg* args;
    size_t count;
    bool failed; // the function ran into an error
    std::string error;
};

// Runs inside the entry call: the script's own error is caught here, so that
// it is reported with the function's name rather than as a hook's.
int botcallbody(lua_State* L) {
    auto* c = static_cast<botcall*>(lua_touserdata(L, 1));
    luaL_checkstack(L, int(c->count) + 1, "too many arguments");
    lua_getglobal(L, c->name);
    // A server without the bot script has no bots to tell.
    if (lua_isnil(L, -1)) return 0;
    for (size_t i = 0; i < c->count; ++i) pushhookarg(L, c->args[i]);
    if (lua_pcall(L, int(c->count), 0, 0) == 0) return 0;
    c->failed = true;
    size_t len = 0;
    const char* text = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER
                           ? lua_tolstring(L, -1, &len)
                           : nullptr;
    if (text != nullptr) c->error.assign(text, len);
    return 0;
}

} // namespace

bool callbotscript(const char* name, std::initializer_list<hookarg> args) {
    if (luastate == nullptr || bot_freeze != 0) return false;
    botcall c{name, args.begin(), args.size(), false, {}};
    if (!luaentry(botcallbody, &c)) return false;
    if (!c.failed) return true;
    conmsg(color_red + "LUA ERROR (" + name + "): " + c.error);
    conmsg(color_red + "Freezing bots to stop Lua error msg flood! Use 'bot_freeze 0' to unfreeze bots!");
    bot_freeze = 1;
    return false;
}

// The bots react to radio lines through the script's ai_hear_radio alone.
void botradio(int, int) {}

// Stand-in: resets the AI state of every living bot (src/script/bots.cpp).
// This one notes the call.
void resetbots() {
    notestandin("resetbots");
}
// Stand-in: resets one bot's AI state (src/script/bots.cpp). This one notes
// the call.
void resetbot(int id) {
    notestandin("resetbot", id);
}

int botqueue, botqueueteam, botqueuedelay;

void resetbotqueue() {
    clearvalues(botqueue, botqueueteam, botqueuedelay);
}

// Stand-in: adds a bot on the host, refusing on a full server, and forwards
// "bot_add", "bot_add_t" or "bot_add_ct" from a client (src/script/bots.cpp).
// This one notes the call.
int cmd_bot_add(int kind, const std::string& name) {
    notestandin("cmd_bot_add", kind, name);
    return 0;
}
// Stand-in: removes the first bot of the kind, or every bot for -1, on the
// host; a client forwards the request (src/script/bots.cpp). This one notes
// the call.
void cmd_bot_remove(int kind) {
    notestandin("cmd_bot_remove", kind);
}
// Stand-in: kills every living bot on the host; a client forwards the
// request (src/script/bots.cpp). This one notes the call.
void cmd_bot_kill() {
    notestandin("cmd_bot_kill");
}

int countbots(int kind, int living) {
    int n = 0;
    playerlist.each([&](Tpl& p) {
        if (p.bot != 1 || (living == 1 && p.health <= 0)) return;
        if (kind == 0 || (kind == 1 && p.team == 1) || (kind >= 2 && p.team >= 2)) ++n;
    });
    return n;
}

void botheardradio(int id, int radio) {
    callbotscript("ai_hear_radio", {id, radio});
}

// Stand-in: sets the bot's mission goal (ai_mgoal_x, ai_mgoal_y) to the tile
// of a random map entity of that type, or to (-100, -100) when there is none
// (src/script/bots.cpp). This one notes the call.
void botsetgoal(int id, int enttype, int state, int aistate) {
    notestandin("botsetgoal", id, enttype, state, aistate);
}

} // namespace fw
