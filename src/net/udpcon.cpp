#include "net/udpcon.h"

namespace fw {

int udpbytessent = 0;
int udpbytesrecv = 0;

// Nothing is ignored until the connection layer receives anything.
void Tudp_ignore::update() {}

} // namespace fw
