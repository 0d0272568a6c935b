#include "net/udpcon.h"

#include "base/reset.h"
#include "base/standins.h"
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

// Stand-in: appends the message to the current packet of each fully joined
// player's connection (src/net/udpcon.cpp). This one notes the call with the
// message's bytes in hexadecimal.
void sendtojoined(const std::string& message, int reliable) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : message) {
        if (!hex.empty()) hex += ' ';
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    notestandin("sendtojoined", hex, reliable);
}

// Stand-in: expires the senders that are ignored for a while
// (src/net/udpcon.cpp).
void Tudp_ignore::update() {}

void resetudpcon() {
    udp.close();
    clearvalues(udpbytessent, udpbytesrecv);
}

} // namespace fw
