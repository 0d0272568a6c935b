#include "game/dynobj.h"

namespace fw {

// The object type table arrives with the dynamic objects; until then it stays empty.
void initdotypes() {}

} // namespace fw
