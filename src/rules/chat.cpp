#include "rules/chat.h"

namespace fw {

// Chat arrives with the game rules; until then nothing is said.
void chatmsg(int, int, const std::string&, int, int) {}

} // namespace fw
