// A seeded in-memory network for the connection layer: links that lose,
// duplicate, reorder and delay datagrams, all on the platform's millisecond
// clock (which tests fix and advance), so that a run from the same seed does
// the same thing every time.
#pragma once

#include "net/udpcon.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace fw::testing {

// What happens to the datagrams sent from one link: percentages for loss,
// duplication and reordering (a reordered datagram is held back by up to
// `reorderdelay` ms more), a fixed delay and a random extra of up to `jitter` ms.
struct memfaults {
    int loss = 0;
    int duplicate = 0;
    int reorder = 0;
    int reorderdelay = 40;
    int delay = 0;
    int jitter = 0;
};

class memnet {
  public:
    explicit memnet(uint32_t seed);
    // A link for this address and port; what it sends meets `faults`.
    std::unique_ptr<udplink> link(uint32_t ip, uint16_t port, memfaults faults = {});
    // Datagrams sent and not yet received.
    size_t inflight() const;
    // Called with each datagram as it is sent (before any fault), for recordings.
    void onsend(std::function<void(uint32_t fromip, uint16_t fromport, const std::string& data)> f);
    // Puts a datagram in front of a link as if sent from an address.
    void inject(uint32_t fromip, uint16_t fromport, uint32_t toip, uint16_t toport, const std::string& data);

    struct state;

  private:
    std::shared_ptr<state> st;
};

} // namespace fw::testing
