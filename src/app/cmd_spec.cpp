// The command bodies of spectating.
#include "app/cmdgroups.h"

namespace fw {

void registerspeccommands() {}

} // namespace fw
