#include "rules/chat.h"

namespace fw {

// Stand-in: shows a chat line or an announcement on the HUD and, when asked,
// sends it over the network (src/rules/chat.cpp).
void chatmsg(int, int, const std::string&, int, int) {}

} // namespace fw
