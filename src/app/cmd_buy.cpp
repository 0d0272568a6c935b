// The command bodies of buying.
#include "app/cmdgroups.h"

namespace fw {

void registerbuycommands() {}

} // namespace fw
