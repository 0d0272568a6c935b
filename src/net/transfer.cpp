#include "net/transfer.h"

namespace fw {

// Transfers arrive with the server; until then none runs.
void Ttrans::freeall() {}
void Ttrans_recv::freeall() {}
void Ttrans_spray::freeall() {}

} // namespace fw
