// The command bodies of the game menu and the team choice.
#include "app/cmdgroups.h"

namespace fw {

void registergamemenucommands() {}

} // namespace fw
