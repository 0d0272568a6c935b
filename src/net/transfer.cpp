#include "net/transfer.h"

namespace fw {

// Stand-in: ends every transfer of map files and resources to joining
// clients (src/net/transfer.cpp).
void Ttrans::freeall() {}
// Stand-in: sends the next pieces of every pending outgoing transfer at
// transfer_speed (src/net/transfer.cpp).
void transferpump() {}
// Stand-in: ends every transfer this client receives (src/net/transfer.cpp).
void Ttrans_recv::freeall() {}
// Stand-in: ends every spray-logo transfer (src/net/transfer.cpp).
void Ttrans_spray::freeall() {}

} // namespace fw
