// The UDP connection layer.
#pragma once

namespace fw {

// Bytes sent and received by the connection layer since frame end last collected them.
extern int udpbytessent;
extern int udpbytesrecv;

struct Tudp_ignore {
    // Expires the senders that are ignored for a while; frame begin calls it once a second.
    static void update();
};

} // namespace fw
