#include "rules/actions.h"

namespace fw {

// Stand-in: renames a player: the hook "name", the rename message and its
// network message (src/rules/actions.cpp).
void setname(int, const std::string&, int, int) {}

} // namespace fw
