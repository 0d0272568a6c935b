// The join handshake, the server's side.
#include "net/join.h"

#include "net/recv.h"
#include "net/udpcon.h"

namespace fw {

// Stand-in: answers each step of a joining client's handshake, admits or
// refuses it and sends it the game (src/net/join.cpp). This one skips the
// rest of the packet.
int recvjoin() {
    if (udppacket) udppacket->readpos = udppacket->size();
    return recv_ok;
}

// Stand-in: drops players whose join stalls (src/net/join.cpp).
void joinwatch() {}

} // namespace fw
