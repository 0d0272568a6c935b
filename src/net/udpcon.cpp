#include "net/udpcon.h"

#include "base/reset.h"
#include "base/standins.h"
#include "platform/sock.h"

#include <vector>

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

namespace {
struct ignoreentry {
    uint32_t ip;
    uint16_t port; // 0: every port
    int timeout;   // seconds left; 0 or less: for ever
};
std::vector<ignoreentry> ignores;
} // namespace

// Stand-in: ignores the address on that port (0: every port) for `timeout`
// seconds (0: for ever), lengthening an entry that covers it already, and
// frees the connection of that address and port (src/net/udpcon.cpp). This
// one keeps the entries but has no connections to free.
void Tudp_ignore::add(uint32_t ip, uint16_t port, int timeout) {
    notestandin("Tudp_ignore.add", sock::iptext(ip), port, timeout);
    for (ignoreentry& e : ignores) {
        if (e.ip != ip || (e.port != port && e.port != 0)) continue;
        if (timeout == 0) e.timeout = 0;
        if (timeout > e.timeout) e.timeout = timeout;
        return;
    }
    ignores.push_back({ip, port, timeout});
}

// Stand-in: 0 when an entry covers the sender (src/net/udpcon.cpp). This one
// reads the stand-in's entries.
int Tudp_ignore::check(uint32_t ip, uint16_t port) {
    for (const ignoreentry& e : ignores)
        if (e.ip == ip && (e.port == port || e.port == 0)) return 0;
    return 1;
}

// Stand-in: expires the senders that are ignored for a while
// (src/net/udpcon.cpp). This one counts the stand-in's entries down.
void Tudp_ignore::update() {
    std::erase_if(ignores, [](ignoreentry& e) { return e.timeout > 0 && --e.timeout <= 0; });
}

void resetudpcon() {
    udp.close();
    clearvalues(udpbytessent, udpbytesrecv, ignores);
}

} // namespace fw
