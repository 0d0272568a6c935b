#include "script/lua.h"

#include "base/color.h"
#include "base/reset.h"
#include "core/conlog.h"

namespace fw {

int luatimercount;

// Stand-in: re-creates the Lua state with the API registered, runs the
// server and map scripts, and clears hooks and timers (src/script/lua.cpp).
void luareset() {}
// Stand-in: runs every function attached to an argument-less hook
// (src/script/lua.cpp).
void runhook(int) {}
// Stand-in: fires the script timers that are due (src/script/lua.cpp).
void Tluatimer::update() {}
// Stand-in: removes every script timer (src/script/lua.cpp). With no timers
// there is only the count to clear.
void Tluatimer::freeall() {
    luatimercount = 0;
}
// Stand-in: 1 when a script function is attached to the hook `name`
// (src/script/lua.cpp). With no Lua state none is.
int hookinuse(const std::string&) {
    return 0;
}
// Stand-in: calls the hook's functions with the text and gives their
// decision (src/script/lua.cpp).
int runtexthook(const std::string&, const std::string&) {
    return 0;
}
// Stand-in: runs Lua text in the server's state (src/script/lua.cpp). This
// one says that there is no scripting.
int luastring(const std::string&, int, int) {
    conmsg(color_orange + "Lua scripting is not built yet");
    return 0;
}

void resetlua() {
    clearvalues(luatimercount);
}

} // namespace fw
