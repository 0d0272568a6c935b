#include "rules/chat.h"

#include "base/standins.h"

namespace fw {

// Stand-in: shows a chat line or an announcement on the HUD and, when asked,
// sends it over the network (src/rules/chat.cpp). This one notes the call.
void chatmsg(int sender, int kind, const std::string& text, int send, int target) {
    notestandin("chatmsg", sender, kind, text, send, target);
}

// Stand-in: decides by the kind, the teams, the living state and the
// spectator rules whether b sees a's line (src/rules/chat.cpp). This one lets
// everybody see everything.
int msgvisible(int, int, int, const std::string&) {
    return 1;
}

} // namespace fw
