// File transfers between server and clients: map files, resources and spray logos.
#pragma once

namespace fw {

struct Ttrans {
    // Ends every outgoing transfer.
    static void freeall();
};
// Sends the next pieces of the pending outgoing transfers (the host, every
// game frame).
void transferpump();
struct Ttrans_recv {
    // Ends every incoming transfer.
    static void freeall();
};
struct Ttrans_spray {
    // Ends every spray-logo transfer.
    static void freeall();
};

} // namespace fw
