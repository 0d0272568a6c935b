// The replies of the online network's master server, read where they arrive:
// the game's and the menu's receive loops hand every message from the master
// server's address to `masterreply` (net/netloop.h, `masterreplies`).
//
// A reply is an id byte and its fields, little-endian: 10 the answer to our
// ping (int the clock it was sent at), 11 the login's answer (int: the
// account id, 0 wrong data, -1 banned), 12 log in again (byte 1), 13 and 14
// users, 15 a user's name (int id, sstr name), 16 a ping with the state
// (byte playing, 6 bytes more while playing), 17 a state, 18 a hole punch,
// 20 a list; only to a hosting program 27, 28, 30, 31, 33, 34 (byte: the
// answer to adding or updating the server's list entry) and 29, 32 (byte:
// the answer to its removal).
#pragma once

namespace fw {

// Reads one reply from the packet being read (its id byte already read), as
// the game (menu 0) or the menu (menu 1) takes it; both set `masterseen`.
// Every reply is read to its end and no further, so 0 goes on with the
// packet; below 0 drops the rest of it (a reply cut short, which changes
// nothing, the server list, which its reader takes whole, or one whose
// length is unknown); recv_unknown (game only) for an id the master server
// does not send. The receive loops hand over only what came from the
// master's address and port.
int masterreply(int id, int menu);

// The answers the master owes. Every sender of a request notes it here by
// its id (`masterasked`); an answer is taken only while a request of its
// kind is owed, the last of them sent at most `masteranswerwait` ms (on
// `clockms`) before, and each answer taken pays one of them. Any other
// answer (a master, or one sending from its address, that answers nothing
// it was asked) is read over without a change and without a line, however
// often it comes. The list entry's answers share one kind (27, 28, 30, 31,
// 33, 34), its removals another (29, 32). 12, by which the master asks for
// a login again, and 18, a hole punch the master relays to a host, are no
// answers: taken whenever they come from the master's address and port,
// 12 in any login state (after a failed login too).
void masterasked(int id);
constexpr int masteranswerwait = 10000;
// At most this many answers of one kind are owed at once, however many
// requests a silent master left unanswered.
constexpr int masterowedmax = 64;

} // namespace fw
