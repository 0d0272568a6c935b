// The command bodies of listings of the game's state.
#include "app/cmdgroups.h"

namespace fw {

void registerinfocommands() {}

} // namespace fw
