// The search for servers on the local network.
#pragma once

#include <cstdint>

namespace fw {

// 1 once a LAN server answered the search (the browser sets it back to 0
// with the countdown when its LAN tab is refreshed); seconds until the next
// query.
extern int lanfound;
extern int lancountdown;

// Every frame while the server browser is drawn: sends the LAN query at
// most every 5 seconds until a server answers.
int lanbroadcast();

// Test seam, not a feature: the query goes to this address instead of the
// subnet's broadcast address (0: the broadcast address).
void test_lantarget(uint32_t ip);

// No search under way, as at program start.
void resetlan();

} // namespace fw
