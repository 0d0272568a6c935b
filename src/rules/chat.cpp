#include "rules/chat.h"

#include "base/standins.h"

namespace fw {

// Stand-in: shows a chat line or an announcement on the HUD and, when asked,
// sends it over the network (src/rules/chat.cpp). This one notes the call.
void chatmsg(int sender, int kind, const std::string& text, int send, int target) {
    notestandin("chatmsg", sender, kind, text, send, target);
}

} // namespace fw
