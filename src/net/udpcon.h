// The UDP connection layer.
#pragma once

#include <cstdint>
#include <string>

namespace fw {

// Bytes sent and received by the connection layer since frame end last collected them.
extern int udpbytessent;
extern int udpbytesrecv;

// Sends one message (its id byte and its fields, already encoded) to a peer:
// the console's remote-control echo and its log-address lines use it.
void udpsendmessage(uint32_t ip, uint16_t port, const std::string& message, int reliable);
// Puts one message into the current packet of every player whose connection
// exists and whose join is complete; `reliable` 1 makes the packet reliable.
void sendtojoined(const std::string& message, int reliable);
// Closes the socket and zeroes the byte counts, as at program start.
void resetudpcon();

struct Tudp_ignore {
    static void add(uint32_t ip, uint16_t port, int timeout);
    // 0 when the sender is ignored, else 1.
    static int check(uint32_t ip, uint16_t port);
    // Expires the senders that are ignored for a while; frame begin calls it once a second.
    static void update();
};

} // namespace fw
