#include "net/udpcon.h"

#include "base/reset.h"
#include "platform/sock.h"

namespace fw {

int udpbytessent;
int udpbytesrecv;

namespace {
sock::Udp udp; // opened by the first message sent
} // namespace

// Stand-in: appends the message to the current packet of the peer's
// connection, reliably when asked, and frame end sends it
// (src/net/udpcon.cpp). This one sends each message at once as an unreliable
// datagram of its own (packet id 1, which a new connection delivers) from a
// socket of its own.
void udpsendmessage(uint32_t ip, uint16_t port, const std::string& message, int) {
    if (!udp.isopen() && !udp.open(0)) return;
    std::string datagram("\x01\x00", 2); // packet id 1, unreliable
    datagram += message;
    udp.send(ip, port, datagram);
}

// Stand-in: expires the senders that are ignored for a while
// (src/net/udpcon.cpp).
void Tudp_ignore::update() {}

void resetudpcon() {
    udp.close();
    clearvalues(udpbytessent, udpbytesrecv);
}

} // namespace fw
