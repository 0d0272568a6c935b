// What a bot script makes its bot do: the ai_ functions over the engine's
// bot routines (script/botai.h) and the game's own player actions. Every
// function but ai_buy and ai_use takes a bot's id first and does nothing for
// any other id (returning 0 or false where it returns something).
#include "script/luafns.h"

#include "base/state.h"
#include "base/text.h"
#include "game/items.h"
#include "game/player.h"
#include "rules/actions.h"
#include "rules/attack.h"
#include "rules/build.h"
#include "rules/buy.h"
#include "rules/chat.h"
#include "rules/grounditems.h"
#include "rules/round.h"
#include "script/botai.h"
#include "script/luaapi.h"
#include "world/freeline.h"

#include <lua.hpp>

#include <climits>
#include <cmath>
#include <string>

namespace fw::luafn {

namespace {

// A direction from the script, fraction kept. As with luaint, a number that
// is not finite, or whose integer form would not fit an int, raises the
// argument error: such a value carries no direction.
double luadirection(lua_State* L, int idx) {
    const lua_Number n = luaL_checknumber(L, idx);
    if (!std::isfinite(n)) luaL_argerror(L, idx, "number is not finite");
    if (std::fabs(double(n)) > double(INT_MAX)) luaL_argerror(L, idx, "number out of range");
    return double(n);
}

// A direction in 0..360 (360 itself excluded).
double normalised(double d) {
    double r = std::fmod(d, 360.0);
    if (r < 0) r += 360.0;
    return r >= 360.0 ? 0.0 : r + 0.0; // no -0
}

// The chat line of a bot: say, team say or radio call.
int botchat(lua_State* L, int kind) {
    const int id = luaint(L, 1);
    const std::string text = kind == chat_radio ? itos(luaint(L, 2)) : luatext(L, 2);
    if (Tpl::getbot(id) != nullptr) chatmsg(id, kind, text, 1, 0);
    return 0;
}

} // namespace

int ai_say(lua_State* L) {
    return botchat(L, chat_say);
}

int ai_sayteam(lua_State* L) {
    return botchat(L, chat_sayteam);
}

int ai_radio(lua_State* L) {
    return botchat(L, chat_radio);
}

int ai_goto(lua_State* L) {
    const int id = luaint(L, 1);
    const int x = luaint(L, 2), y = luaint(L, 3);
    const int walk = luaoptint(L, 4, 0);
    Tpl* bot = Tpl::getbot(id);
    lua_pushinteger(L, bot != nullptr ? botgoto(*bot, x, y, walk) : 0);
    return 1;
}

int ai_move(lua_State* L) {
    const int id = luaint(L, 1);
    const double dir = luadirection(L, 2);
    const int walk = luaoptint(L, 3, 0);
    Tpl* bot = Tpl::getbot(id);
    lua_pushinteger(L, bot != nullptr ? botmove(*bot, dir, walk) : 0);
    return 1;
}

int ai_respawn(lua_State* L) {
    if (Tpl* bot = Tpl::getbot(luaint(L, 1))) botrespawn(*bot);
    return 0;
}

int ai_findtarget(lua_State* L) {
    Tpl* bot = Tpl::getbot(luaint(L, 1));
    if (bot != nullptr) findtarget(*bot);
    lua_pushinteger(L, bot != nullptr ? bot->ai_target : 0);
    return 1;
}

int ai_freeline(lua_State* L) {
    const int id = luaint(L, 1);
    const int x = luaint(L, 2), y = luaint(L, 3);
    const Tpl* bot = Tpl::getbot(id);
    lua_pushboolean(L, bot != nullptr && botfreeline(*bot, float(x), float(y), 5, 1000) == 1);
    return 1;
}

int ai_aim(lua_State* L) {
    const int id = luaint(L, 1);
    const int x = luaint(L, 2), y = luaint(L, 3);
    if (Tpl* bot = Tpl::getbot(id)) {
        bot->ai_aim_tx = x;
        bot->ai_aim_ty = y;
    }
    return 0;
}

int ai_iattack(lua_State* L) {
    if (Tpl* bot = Tpl::getbot(luaint(L, 1))) iattack(*bot);
    return 0;
}

int ai_attack(lua_State* L) {
    const int id = luaint(L, 1);
    const int secondary = luaoptint(L, 2, 0);
    if (Tpl::getbot(id) == nullptr) return 0;
    if (secondary == 0)
        attackkey(id, 1);
    else if (roundlive > 0)
        attack2(id, 0, 1);
    return 0;
}

int ai_buy(lua_State* L) {
    const int id = luaint(L, 1);
    const int type = luaint(L, 2);
    buy(id, type, 0, 1, 0);
    return 0;
}

int ai_use(lua_State* L) {
    use(luaint(L, 1), 0, 0, 0, 0, 1);
    return 0;
}

int ai_rotate(lua_State* L) {
    const int id = luaint(L, 1);
    const double dir = normalised(luadirection(L, 2));
    if (Tpl* bot = Tpl::getbot(id)) {
        constexpr double ahead = 100, degtorad = M_PI / 180.0;
        bot->rot = float(dir);
        bot->ai_aim_tx = truncint(double(saneposition(bot->x, 0)) + std::sin(dir * degtorad) * ahead);
        bot->ai_aim_ty = truncint(double(saneposition(bot->y, 0)) - std::cos(dir * degtorad) * ahead);
        bot->net_rotated = 1;
    }
    return 0;
}

int ai_selectweapon(lua_State* L) {
    const int id = luaint(L, 1);
    const int type = luaint(L, 2);
    Tpl* bot = Tpl::getbot(id);
    if (bot == nullptr) return 0;
    const int before = bot->weapon != nullptr ? bot->weapon->typ : 0;
    bot->setweapon(type, 0);
    const int after = bot->weapon != nullptr ? bot->weapon->typ : 0;
    if (after != before) selectweapon(id, after, wm_keep, 1);
    return 0;
}

int ai_reload(lua_State* L) {
    const int id = luaint(L, 1);
    if (Tpl::getbot(id) != nullptr) reload(id, 1, 1);
    return 0;
}

int ai_drop(lua_State* L) {
    const int id = luaint(L, 1);
    const Tpl* bot = Tpl::getbot(id);
    if (bot != nullptr && bot->weapon != nullptr) drop(id, bot->weapon->typ, 0, 0, 0, 0, 0, 0, 0, 1);
    return 0;
}

int ai_spray(lua_State* L) {
    const int id = luaint(L, 1);
    if (Tpl::getbot(id) != nullptr) spray(id, 0, 0, 0, 1);
    return 0;
}

int ai_build(lua_State* L) {
    const int id = luaint(L, 1);
    const int type = luaint(L, 2);
    const int tx = luaint(L, 3), ty = luaint(L, 4);
    if (const Tpl* bot = Tpl::getbot(id)) build(id, bot->team, type, tx, ty, 0, bot->rot, 0, 0, 1);
    return 0;
}

int ai_debug(lua_State* L) {
    const int id = luaint(L, 1);
    std::string text = luatext(L, 2);
    if (Tpl* bot = Tpl::getbot(id)) bot->ai_debugtext = std::move(text);
    return 0;
}

} // namespace fw::luafn
