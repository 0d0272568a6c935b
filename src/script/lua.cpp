#include "script/lua.h"

namespace fw {

int luatimercount = 0;

// No Lua state exists until scripting lands, so there is nothing to reset, run or fire.
void luareset() {}
void runhook(int) {}
void Tluatimer::update() {}
void Tluatimer::freeall() {
    luatimercount = 0;
}

} // namespace fw
