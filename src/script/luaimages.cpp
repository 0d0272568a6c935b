#include "script/luafns.h"

#include "base/standins.h"

namespace fw::luafn {

// Stand-in: creates a script image and returns its id (src/script/luaimages.cpp). This one does nothing and
// returns no value.
int image(lua_State*) {
    notestandin("image");
    return 0;
}
// Stand-in: sets a script image's colour (src/script/luaimages.cpp). This one does nothing and returns no
// value.
int imagecolor(lua_State*) {
    notestandin("imagecolor");
    return 0;
}
// Stand-in: sets a script image's opacity (src/script/luaimages.cpp). This one does nothing and returns no
// value.
int imagealpha(lua_State*) {
    notestandin("imagealpha");
    return 0;
}
// Stand-in: sets a script image's blend mode (src/script/luaimages.cpp). This one does nothing and returns
// no value.
int imageblend(lua_State*) {
    notestandin("imageblend");
    return 0;
}
// Stand-in: sets a script image's scale (src/script/luaimages.cpp). This one does nothing and returns no
// value.
int imagescale(lua_State*) {
    notestandin("imagescale");
    return 0;
}
// Stand-in: places and turns a script image (src/script/luaimages.cpp). This one does nothing and returns
// no value.
int imagepos(lua_State*) {
    notestandin("imagepos");
    return 0;
}
// Stand-in: removes a script image (src/script/luaimages.cpp). This one does nothing and returns no value.
int freeimage(lua_State*) {
    notestandin("freeimage");
    return 0;
}
// Stand-in: shows a script menu to a player through servermenu (src/script/luaimages.cpp). This one does
// nothing and returns no value.
int menu(lua_State*) {
    notestandin("menu");
    return 0;
}
// Stand-in: asks a client for data that comes back through the clientdata hook (src/script/luaimages.cpp).
// This one does nothing and returns no value.
int reqcld(lua_State*) {
    notestandin("reqcld");
    return 0;
}
// Stand-in: moves a script image over time (src/script/luaimages.cpp). This one does nothing and returns no
// value.
int tween_move(lua_State*) {
    notestandin("tween_move");
    return 0;
}
// Stand-in: turns a script image over time (src/script/luaimages.cpp). This one does nothing and returns no
// value.
int tween_rotate(lua_State*) {
    notestandin("tween_rotate");
    return 0;
}
// Stand-in: keeps a script image turning (src/script/luaimages.cpp). This one does nothing and returns no
// value.
int tween_rotateconstantly(lua_State*) {
    notestandin("tween_rotateconstantly");
    return 0;
}
// Stand-in: fades a script image (src/script/luaimages.cpp). This one does nothing and returns no value.
int tween_alpha(lua_State*) {
    notestandin("tween_alpha");
    return 0;
}
// Stand-in: changes a script image's colour over time (src/script/luaimages.cpp). This one does nothing and
// returns no value.
int tween_color(lua_State*) {
    notestandin("tween_color");
    return 0;
}
// Stand-in: scales a script image over time (src/script/luaimages.cpp). This one does nothing and returns
// no value.
int tween_scale(lua_State*) {
    notestandin("tween_scale");
    return 0;
}

} // namespace fw::luafn
