// The command bodies of chat.
#include "app/cmdgroups.h"

namespace fw {

void registerchatcommands() {}

} // namespace fw
