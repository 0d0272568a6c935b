// The checks every receive handler makes, written once.
#pragma once

#include <cstdint>
#include <string>

namespace fw {

struct Tfloodlimit;
struct Tpl;

// The id of the player whose address and port are these; 0 when there is
// none or this program does not host.
int playerbyaddress(uint32_t ip, uint16_t port);
// On the host, the joined player who sent the packet being read; null for
// anybody else (and on a client).
Tpl* joinedsender();
// On a client, whether the packet being read came from the server played on.
bool fromserver();
// Whether at least n bytes of the packet being read remain.
bool needs(int n);
// Reads a text behind its count of `width` bytes (1 a short string, 2 a
// string): false, with nothing read, when the count or its characters are
// not all there, so that a cut text is told from an empty one.
bool readtext(int width, std::string& out);
// The per-player flood guard for the message from that player: true to
// handle it, false to drop it.
bool playerguard(const Tpl& sender, int msg, int max, int window);
// The flood guard by the sender's address.
bool addressguard(int msg, int max, int window);
// Both with the limit of a row of `floodlimits` (net/floodguard.h).
bool playerguard(const Tpl& sender, const Tfloodlimit& limit);
bool addressguard(const Tfloodlimit& limit);
// The flood guard of a joined player's request (`playerrequest`, for a
// handler that looks at something between the read and the guard): true
// to go on, with `sender` looked up again, as the guard may count a
// violation against him; false, with `sender` null, to drop the request.
bool requestguard(Tpl*& sender, const Tfloodlimit& limit);
// A player id from the wire: the listed player, or null for 0, an id
// outside 1..32 or one not in use.
Tpl* wireplayer(int id);
// Whether a player id from the wire lies in 1..32, listed here or not (he
// may have left while the message travelled).
bool playerid(int id);
// A float from the wire that is a number (not NaN or infinite).
bool finitefloat(float f);
// A finite float turned into an int, clamped to [lo, hi] first.
int clampedint(float f, int lo, int hi);

} // namespace fw
