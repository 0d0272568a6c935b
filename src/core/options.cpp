#include "core/options.h"

namespace fw {

// The option records arrive with the settings registry.
void initoptions() {}

} // namespace fw
