#include "script/luafns.h"

#include "base/standins.h"

namespace fw::luafn {

// Stand-in: returns a value of the running game or a setting (src/script/luaworld.cpp). This one does
// nothing and returns no value.
int game(lua_State*) {
    notestandin("game");
    return 0;
}
// Stand-in: returns a value of the loaded map (src/script/luaworld.cpp). This one does nothing and returns
// no value.
int map(lua_State*) {
    notestandin("map");
    return 0;
}
// Stand-in: returns a value of a map tile (src/script/luaworld.cpp). This one does nothing and returns no
// value.
int tile(lua_State*) {
    notestandin("tile");
    return 0;
}
// Stand-in: returns a value of an entity (src/script/luaworld.cpp). This one does nothing and returns no
// value.
int entity(lua_State*) {
    notestandin("entity");
    return 0;
}
// Stand-in: returns the entities of a type (src/script/luaworld.cpp). This one does nothing and returns no
// value.
int entitylist(lua_State*) {
    notestandin("entitylist");
    return 0;
}
// Stand-in: tells whether a tile lies in an entity's zone (src/script/luaworld.cpp). This one does nothing
// and returns no value.
int inentityzone(lua_State*) {
    notestandin("inentityzone");
    return 0;
}
// Stand-in: returns a random entity of a type (src/script/luaworld.cpp). This one does nothing and returns
// no value.
int randomentity(lua_State*) {
    notestandin("randomentity");
    return 0;
}
// Stand-in: sets an entity's AI state (src/script/luaworld.cpp). This one does nothing and returns no value.
int setentityaistate(lua_State*) {
    notestandin("setentityaistate");
    return 0;
}
// Stand-in: returns a hostage's value (src/script/luaworld.cpp). This one does nothing and returns no value.
int hostage(lua_State*) {
    notestandin("hostage");
    return 0;
}
// Stand-in: returns a random hostage (src/script/luaworld.cpp). This one does nothing and returns no value.
int randomhostage(lua_State*) {
    notestandin("randomhostage");
    return 0;
}
// Stand-in: returns the hostages near a position (src/script/luaworld.cpp). This one does nothing and
// returns no value.
int closehostage(lua_State*) {
    notestandin("closehostage");
    return 0;
}
// Stand-in: returns a dynamic object's value or the objects (src/script/luaworld.cpp). This one does
// nothing and returns no value.
int object(lua_State*) {
    notestandin("object");
    return 0;
}

} // namespace fw::luafn
