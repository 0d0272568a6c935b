// The server browser's answers from the servers it asks, read in the menu:
// the menu's receive loop hands messages 250 and 251 to `browseranswer`
// (net/netloop.h, `browseranswers`).
//
// 250 (a server's answer to our ping) carries the stamp of our request;
// 251 (a server's information answer) is a browsed server's (kind 1) or a
// LAN server's answering the search (2), which an answer that stops early
// leaves partly as it was; kind 3 is passed over; kinds 4 and 5 are the
// player list of the server in the information window. Both are declared
// in wire/notices.h.
//
// An answer of kind 250 or 251/1 is taken only by an entry that asked its
// sender for it within the last `svlanswerwindow` ms (online/serverlist.h):
// a server cannot fill another's entry nor answer unasked; a LAN answer
// only while the LAN search waits for answers (net/lan.h). Names and maps
// are cut and the counts bounded before the browser shows them.
#pragma once

namespace fw {

struct Tudp_con;

// Reads message `id` (250 or 251) from `from` out of the packet being read,
// its id byte already read, into the browser's lists. 0 to go on with the
// packet, 1 to drop the rest of it (an answer cut short, another id or an
// unknown kind).
int browseranswer(int id, const Tudp_con& from);

} // namespace fw
