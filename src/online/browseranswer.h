// The server browser's answers from the servers it asks, read in the menu:
// the menu's receive loop hands messages 250 and 251 to `browseranswer`
// (net/netloop.h, `browseranswers`).
//
// 250 (a server's answer to our ping): int the stamp of our request.
// 251 (a server's information answer): byte kind, then for kinds 1 (a
// browsed server) and 2 (a LAN server answering the search) byte flags, sstr
// name and, each only if the answer goes on, sstr map, bytes players and
// most players, byte game mode (when the flags say it is not the standard
// one), byte bots; kind 3 is passed over; kinds 4 and 5 are the player list
// of the server in the information window: byte count, then per player sstr
// name (4), or byte id, sstr name, byte team, int score, int deaths (5).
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
