#include "net/ban.h"

namespace fw {

// Stand-in: lowers every temporary ban's remaining seconds by the time since
// the last call, lifts the bans that ran out and saves the ban file
// (src/net/ban.cpp).
void Tban::updatetemp() {}
// Stand-in: reads the ban file again when its time stamp changed, so that an
// edit made beside the running server takes effect (src/net/ban.cpp).
void Tban::reload() {}

} // namespace fw
