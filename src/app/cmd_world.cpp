// The command bodies of changing players and the world, the HUD texts.
#include "app/cmdgroups.h"

namespace fw {

void registerworldcommands() {}

} // namespace fw
