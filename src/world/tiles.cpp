#include "world/tiles.h"

namespace fw {

int tileclass[60] = {};
int tileclass2[60] = {};

// The tile modes arrive with the tileset code; until then every class stays 0.
void inittileclass() {}
void finishtileclass2() {}

} // namespace fw
