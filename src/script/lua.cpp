#include "script/lua.h"

#include "core/conlog.h"

namespace fw {

int luatimercount = 0;

// No Lua state exists until scripting lands, so there is nothing to reset, run or fire.
void luareset() {}
void runhook(int) {}
void Tluatimer::update() {}
void Tluatimer::freeall() {
    luatimercount = 0;
}
int hookinuse(const std::string&) {
    return 0;
}
int runtexthook(const std::string&, const std::string&) {
    return 0;
}
int luastring(const std::string&, int, int) {
    conmsg("\xA9"
           "255150000Lua scripting is not built yet");
    return 0;
}

} // namespace fw
