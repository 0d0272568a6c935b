#include "world/particles.h"

namespace fw {

// The particle layers arrive with the effects code.
void initparticlelists() {}

} // namespace fw
