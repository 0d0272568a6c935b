#include "world/particles.h"

namespace fw {

// Stand-in: makes the seven empty particle layer lists
// (src/world/particles.cpp).
void initparticlelists() {}
// Stand-in: draws, updates and removes the particles of one layer
// (src/world/particles.cpp).
void Tp::draw(int, int) {}
// Stand-in: removes every particle of every layer (src/world/particles.cpp).
void Tp::freeall() {}
// Stand-in: removes the particles near a point from every layer
// (src/world/particles.cpp).
void Tp::freenear(int, int, int) {}

} // namespace fw
