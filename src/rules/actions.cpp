#include "rules/actions.h"

namespace fw {

// Player actions arrive with the game rules; until then nobody is renamed.
void setname(int, const std::string&, int, int) {}

} // namespace fw
