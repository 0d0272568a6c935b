#include "script/luafns.h"

#include "base/standins.h"

namespace fw::luafn {

// Stand-in: makes the running bot act (say) (src/script/luabots.cpp). This one does nothing and returns no
// value.
int ai_say(lua_State*) {
    notestandin("ai_say");
    return 0;
}
// Stand-in: makes the running bot act (sayteam) (src/script/luabots.cpp). This one does nothing and returns
// no value.
int ai_sayteam(lua_State*) {
    notestandin("ai_sayteam");
    return 0;
}
// Stand-in: makes the running bot act (radio) (src/script/luabots.cpp). This one does nothing and returns
// no value.
int ai_radio(lua_State*) {
    notestandin("ai_radio");
    return 0;
}
// Stand-in: makes the running bot act (goto) (src/script/luabots.cpp). This one does nothing and returns no
// value.
int ai_goto(lua_State*) {
    notestandin("ai_goto");
    return 0;
}
// Stand-in: makes the running bot act (move) (src/script/luabots.cpp). This one does nothing and returns no
// value.
int ai_move(lua_State*) {
    notestandin("ai_move");
    return 0;
}
// Stand-in: makes the running bot act (respawn) (src/script/luabots.cpp). This one does nothing and returns
// no value.
int ai_respawn(lua_State*) {
    notestandin("ai_respawn");
    return 0;
}
// Stand-in: makes the running bot act (findtarget) (src/script/luabots.cpp). This one does nothing and
// returns no value.
int ai_findtarget(lua_State*) {
    notestandin("ai_findtarget");
    return 0;
}
// Stand-in: makes the running bot act (freeline) (src/script/luabots.cpp). This one does nothing and
// returns no value.
int ai_freeline(lua_State*) {
    notestandin("ai_freeline");
    return 0;
}
// Stand-in: makes the running bot act (aim) (src/script/luabots.cpp). This one does nothing and returns no
// value.
int ai_aim(lua_State*) {
    notestandin("ai_aim");
    return 0;
}
// Stand-in: makes the running bot act (iattack) (src/script/luabots.cpp). This one does nothing and returns
// no value.
int ai_iattack(lua_State*) {
    notestandin("ai_iattack");
    return 0;
}
// Stand-in: makes the running bot act (attack) (src/script/luabots.cpp). This one does nothing and returns
// no value.
int ai_attack(lua_State*) {
    notestandin("ai_attack");
    return 0;
}
// Stand-in: makes the running bot act (buy) (src/script/luabots.cpp). This one does nothing and returns no
// value.
int ai_buy(lua_State*) {
    notestandin("ai_buy");
    return 0;
}
// Stand-in: makes the running bot act (use) (src/script/luabots.cpp). This one does nothing and returns no
// value.
int ai_use(lua_State*) {
    notestandin("ai_use");
    return 0;
}
// Stand-in: makes the running bot act (rotate) (src/script/luabots.cpp). This one does nothing and returns
// no value.
int ai_rotate(lua_State*) {
    notestandin("ai_rotate");
    return 0;
}
// Stand-in: makes the running bot act (selectweapon) (src/script/luabots.cpp). This one does nothing and
// returns no value.
int ai_selectweapon(lua_State*) {
    notestandin("ai_selectweapon");
    return 0;
}
// Stand-in: makes the running bot act (reload) (src/script/luabots.cpp). This one does nothing and returns
// no value.
int ai_reload(lua_State*) {
    notestandin("ai_reload");
    return 0;
}
// Stand-in: makes the running bot act (drop) (src/script/luabots.cpp). This one does nothing and returns no
// value.
int ai_drop(lua_State*) {
    notestandin("ai_drop");
    return 0;
}
// Stand-in: makes the running bot act (spray) (src/script/luabots.cpp). This one does nothing and returns
// no value.
int ai_spray(lua_State*) {
    notestandin("ai_spray");
    return 0;
}
// Stand-in: makes the running bot act (build) (src/script/luabots.cpp). This one does nothing and returns
// no value.
int ai_build(lua_State*) {
    notestandin("ai_build");
    return 0;
}
// Stand-in: makes the running bot act (debug) (src/script/luabots.cpp). This one does nothing and returns
// no value.
int ai_debug(lua_State*) {
    notestandin("ai_debug");
    return 0;
}

} // namespace fw::luafn
