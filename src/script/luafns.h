// The script API: the C functions behind the globals that every new Lua
// state gets, and the list that registers them in their order.
//
// Each function reads its arguments with the readers of script/luaapi.h and
// leaves the Lua stack as it found it apart from its results. They run only
// inside protected calls, so an argument error ends just the calling script
// function.
#pragma once

struct lua_State;

namespace fw {

namespace luafn {
// Printing, messages, the console, the hooks and the timers (script/lua.cpp).
int print(lua_State* L);
int msg(lua_State* L);
int msg2(lua_State* L);
int parse(lua_State* L);
int vars(lua_State* L);
int funcs(lua_State* L);
int addhook(lua_State* L);
int freehook(lua_State* L);
int sethookstate(lua_State* L);
int timer(lua_State* L);
int freetimer(lua_State* L);
// Images, tweens, script menus and client data requests (script/luaimages.cpp).
int image(lua_State* L);
int imagecolor(lua_State* L);
int imagealpha(lua_State* L);
int imageblend(lua_State* L);
int imagescale(lua_State* L);
int imagepos(lua_State* L);
int freeimage(lua_State* L);
// Players, carried and ground items and item types (script/luaqueries.cpp).
int player(lua_State* L);
int playerweapons(lua_State* L);
int item(lua_State* L);
int closeitems(lua_State* L);
int itemtype(lua_State* L);
// The game, the map, tiles, entities, hostages and objects (script/luaworld.cpp).
int game(lua_State* L);
int map(lua_State* L);
int tile(lua_State* L);
int entity(lua_State* L);
int entitylist(lua_State* L);
int inentityzone(lua_State* L);
int randomentity(lua_State* L);
int setentityaistate(lua_State* L);
int menu(lua_State* L);
int hostage(lua_State* L);
int randomhostage(lua_State* L);
int closehostage(lua_State* L);
int object(lua_State* L);
int reqcld(lua_State* L);
int tween_move(lua_State* L);
int tween_rotate(lua_State* L);
int tween_rotateconstantly(lua_State* L);
int tween_alpha(lua_State* L);
int tween_color(lua_State* L);
int tween_scale(lua_State* L);
// What a bot script makes its bot do (script/luabots.cpp).
int ai_say(lua_State* L);
int ai_sayteam(lua_State* L);
int ai_radio(lua_State* L);
int ai_goto(lua_State* L);
int ai_move(lua_State* L);
int ai_respawn(lua_State* L);
int ai_findtarget(lua_State* L);
int ai_freeline(lua_State* L);
int ai_aim(lua_State* L);
int ai_iattack(lua_State* L);
int ai_attack(lua_State* L);
int ai_buy(lua_State* L);
int ai_use(lua_State* L);
int ai_rotate(lua_State* L);
int ai_selectweapon(lua_State* L);
int ai_reload(lua_State* L);
int ai_drop(lua_State* L);
int ai_spray(lua_State* L);
int ai_build(lua_State* L);
int ai_debug(lua_State* L);
} // namespace luafn

struct luafunction {
    const char* name;
    int (*fn)(lua_State* L);
};
// Every API function under its global name, in the order a new state
// registers them (`funcs` lists them in this order).
inline constexpr int luafunctioncount = 63;
extern const luafunction luafunctions[luafunctioncount];
// Pushes `f` as a state registers it: an allocation failing inside it is
// raised as Lua's memory error instead of ending the program. `f` must
// outlive the state.
void pushapifunction(lua_State* L, const luafunction& f);

} // namespace fw
