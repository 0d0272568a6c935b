#include "script/luafns.h"

#include "base/standins.h"

namespace fw::luafn {

// Stand-in: returns a player's value or a list of player ids (src/script/luaqueries.cpp). This one does
// nothing and returns no value.
int player(lua_State*) {
    notestandin("player");
    return 0;
}
// Stand-in: returns the item types a player carries (src/script/luaqueries.cpp). This one does nothing and
// returns no value.
int playerweapons(lua_State*) {
    notestandin("playerweapons");
    return 0;
}
// Stand-in: returns an item's value or the ground items (src/script/luaqueries.cpp). This one does nothing
// and returns no value.
int item(lua_State*) {
    notestandin("item");
    return 0;
}
// Stand-in: returns the ground items near a player (src/script/luaqueries.cpp). This one does nothing and
// returns no value.
int closeitems(lua_State*) {
    notestandin("closeitems");
    return 0;
}
// Stand-in: returns a value of the item type table (src/script/luaqueries.cpp). This one does nothing and
// returns no value.
int itemtype(lua_State*) {
    notestandin("itemtype");
    return 0;
}

} // namespace fw::luafn
