// The command bodies of weapon slots and the inventory.
#include "app/cmdgroups.h"

namespace fw {

void registerslotcommands() {}

} // namespace fw
