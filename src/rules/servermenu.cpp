#include "rules/servermenu.h"

#include "base/standins.h"

namespace fw {

// Stand-in: opens the script menu on the player's screen (message 235 to a
// client, the menu page here) or reports a pressed button to the hook "menu"
// or the server (src/rules/servermenu.cpp). This one notes the call.
int servermenu(int id, const std::string& text, int button, int flag) {
    notestandin("servermenu", id, text, button, flag);
    return 0;
}

} // namespace fw
