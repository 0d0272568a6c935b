#include "world/mapcycle.h"

namespace fw {

// The map cycle arrives with the world; until then there is no next map.
std::string nextmap() {
    return "";
}

} // namespace fw
