// The writers of the game messages that several rules send, so that each
// has one layout.
#pragma once

#include <string>

namespace fw {

// Message 30 `process` from the host: the player (0 for the explosion,
// which has none) and the kind, and for kind 3 the bomb's tile, its item id
// and the countdown seconds.
std::string processmessage(int id, int kind, int tilex, int tiley, int itemid, int countdown);
// Message 30 `process` from a client: the kind alone.
std::string processrequest(int kind);
// Message 240 `msg` from the host: the sender (0 the server), the kind and
// the text.
std::string chatmessage(int sender, int kind, const std::string& text);
// Message 240 `msg` from a client: the kind and the text.
std::string chatrequest(int kind, const std::string& text);

} // namespace fw
