// The map cycle.
#pragma once

#include <string>

namespace fw {

// The map after the current one in the map cycle.
std::string nextmap();

} // namespace fw
