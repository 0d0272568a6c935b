#include "online/vorx.h"

namespace fw {

// Until the online client exists the program starts as if offline.
void vorxstart() {}

} // namespace fw
