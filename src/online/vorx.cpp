#include "online/vorx.h"

namespace fw {

int vorxuserid = 0;

// Until the online client exists the program starts as if offline.
void vorxstart() {}

} // namespace fw
