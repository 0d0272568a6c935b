// The command bodies of kicking, banning, slapping and moving players; the server information.
#include "app/cmdgroups.h"

namespace fw {

void registeradmincommands() {}

} // namespace fw
