#include "net/udpcon.h"

#include "platform/sock.h"

namespace fw {

int udpbytessent = 0;
int udpbytesrecv = 0;

void udpsendmessage(uint32_t ip, uint16_t port, const std::string& message, int) {
    static sock::Udp udp;
    if (!udp.isopen() && !udp.open(0)) return;
    std::string datagram("\x01\x00", 2); // packet id 1, unreliable
    datagram += message;
    udp.send(ip, port, datagram);
}

// Nothing is ignored until the connection layer receives anything.
void Tudp_ignore::update() {}

} // namespace fw
