// Player actions decided by the game rules.
#pragma once

#include <string>

namespace fw {

// Renames a player (the hook "name", the rename message).
void setname(int id, const std::string& name, int a, int b);

} // namespace fw
