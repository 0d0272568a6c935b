// The command bodies of radio, vote and bot menus.
#include "app/cmdgroups.h"

namespace fw {

void registerradiocommands() {}

} // namespace fw
