// The search for servers on the local network.
//
// The query is an information request (message 251, kind 2) in an
// unreliable datagram that starts a new session, sent to the subnet's
// broadcast address on the default server port; servers answer it like any
// information request, and the menu's receive loop puts each answer in the
// browser's LAN tab. Answers are taken only while a query is pending (for
// lananswerwindow ms after it was sent), into a list of at most lanmaxservers
// entries.
#pragma once

#include "net/network.h"

#include <cstdint>
#include <string>

namespace fw {

// 1 once a LAN server answered the search (the browser sets it back to 0
// with the countdown when its LAN tab is refreshed); seconds until the next
// query.
extern int lanfound;
extern int lancountdown;

constexpr int lananswerwindow = 10000;
constexpr int lanmaxservers = 256;

// Every frame while the server browser is drawn: sends the LAN query at
// most every 5 seconds until a server answers. 0.
int lanbroadcast();

// 1 while answers to the last query are taken (it went out less than
// lananswerwindow ms ago), else 0.
int lanpending();

// Where the query goes: the adapter's broadcast address when there is an
// adapter (`hasadapter` 1) with a netmask; else the ".255" address of the
// host's dotted address; else 192.168.0.255.
uint32_t lanbroadcastaddress(int hasadapter, const TAdapterInfo& adapter, const std::string& hostip);

// Test seam, not a feature: the query goes to this address and port (port
// 0: the default server port) instead of the subnet's broadcast address
// (ip 0).
void test_lantarget(uint32_t ip, int port = 0);
// Test seam, not a feature: the query goes to this address and port too
// (beside the target above, which must be set), so that a test finds
// several servers on one machine. test_lantarget forgets them.
void test_lanalsoasks(uint32_t ip, int port);

// No search under way, as at program start.
void resetlan();

} // namespace fw
