// Chat and announcements.
#pragma once

#include <string>

namespace fw {

// Sends a chat line or an announcement: sender 0 is the server, target 0 is
// everybody; `send` 1 also sends it over the network.
void chatmsg(int sender, int kind, const std::string& text, int send, int target);
// 1 when player b may see player a's line of that kind, else 0.
int msgvisible(int a, int b, int kind, const std::string& text);

} // namespace fw
