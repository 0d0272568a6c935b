// Player actions decided by the game rules.
#pragma once

#include <string>

namespace fw {

// Renames a player (the hook "name", the rename message). `send` is 1 when
// the local player asks, so that a client sends the request to the server;
// `forced` is 1 for renames that neither the rename limit nor a dead player
// may hold back (scripts, a deferred name applied once the player lives).
void setname(int id, const std::string& name, int send, int forced);

} // namespace fw
