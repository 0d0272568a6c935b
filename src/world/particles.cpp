#include "world/particles.h"

namespace fw {

// The particle layers arrive with the effects code; until then there are none.
void initparticlelists() {}
void Tp::freeall() {}
void Tp::freenear(int, int, int) {}

} // namespace fw
