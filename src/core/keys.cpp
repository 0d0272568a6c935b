#include "core/keys.h"

namespace fw {

// Key names arrive with the key binds.
void initkeynames() {}

} // namespace fw
