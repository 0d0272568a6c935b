#include "world/entities.h"

namespace fw {

// The entity types arrive with the map code.
void initentitytypes() {}

} // namespace fw
