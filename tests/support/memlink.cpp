/*
 * Carries datagrams between links in memory, with loss, duplicates, delay and reordering drawn
 * from a seeded generator. The links of one memnet share its state: send() files a datagram under
 * the receiver's address with the time it is due, and recv() hands out the earliest one whose time
 * has come.
 */
#include "support/memlink.h"

#include "platform/sys.h"

namespace fw::testing {

struct memnet::state {
    struct datagram {
        uint32_t fromip;
        uint16_t fromport;
        std::string data;
    };
    std::mt19937 random;
    // Per receiving address: datagrams by the time they arrive, then by the order sent.
    std::map<uint64_t, std::map<std::pair<int64_t, uint64_t>, datagram>> queues;
    uint64_t sent = 0;
    size_t inflight = 0;
    // The clock, unwrapped.
    int64_t now = 0;
    int32_t last = 0;
    std::function<void(uint32_t, uint16_t, const std::string&)> record;

    explicit state(uint32_t seed) : random(seed), last(sys::millisecs()) {}

    // Adds the signed difference since the last reading, so a wrap of the 32-bit clock does no
    // harm: from 2147483647 to -2147483648 counts as 1 ms. Two readings must lie less than 2^31 ms
    // apart.
    int64_t clock() {
        const int32_t t = sys::millisecs();
        now += static_cast<int32_t>(static_cast<uint32_t>(t) - static_cast<uint32_t>(last));
        last = t;
        return now;
    }
    int percent() { return static_cast<int>(random() % 100); }
    void put(uint64_t to, int64_t due, uint32_t fromip, uint16_t fromport, const std::string& data) {
        // The running number keeps datagrams due at the same time apart and in sending order.
        queues[to].emplace(std::make_pair(due, ++sent), datagram{fromip, fromport, data});
        ++inflight;
    }
};

namespace {

// The port fills the low 16 bits and the address those above, so no two pairs share a key.
uint64_t key(uint32_t ip, uint16_t port) {
    return (static_cast<uint64_t>(ip) << 16) | port;
}

class memlink final : public udplink {
  public:
    memlink(std::shared_ptr<memnet::state> st, uint32_t ip, uint16_t port, memfaults f)
        : st(std::move(st)), ip(ip), port(port), faults(f) {}

    int recv(std::string& data, uint32_t& fromip, uint16_t& fromport) override {
        auto q = st->queues.find(key(ip, port));
        if (q == st->queues.end() || q->second.empty()) return 0;
        auto first = q->second.begin();
        // The queue is sorted by due time, so if the first is not due, none is.
        if (first->first.first > st->clock()) return 0;
        data = std::move(first->second.data);
        fromip = first->second.fromip;
        fromport = first->second.fromport;
        q->second.erase(first);
        --st->inflight;
        return static_cast<int>(data.size());
    }

    int send(uint32_t toip, uint16_t toport, std::string_view data) override {
        const std::string bytes(data);
        // Recorded before the loss is drawn, so the hook sees lost datagrams too, and a duplicated
        // one once.
        if (st->record) st->record(ip, port, bytes);
        // percent() gives 0 to 99, so 0 loses nothing and 100 everything. The sender is told the
        // full size either way, as with real UDP.
        if (st->percent() < faults.loss) return static_cast<int>(data.size());
        const int copies = st->percent() < faults.duplicate ? 2 : 1;
        for (int i = 0; i < copies; ++i) {
            // Each copy draws its own jitter and reordering: delay 50 and jitter 10 give 50 to 60
            // ms. `reorderdelay` must be above 0 when `reorder` is.
            int64_t due = st->clock() + faults.delay;
            if (faults.jitter > 0) due += st->random() % static_cast<uint32_t>(faults.jitter + 1);
            if (st->percent() < faults.reorder)
                due += 1 + st->random() % static_cast<uint32_t>(faults.reorderdelay);
            st->put(key(toip, toport), due, ip, port, bytes);
        }
        return static_cast<int>(data.size());
    }

  private:
    // Shared ownership keeps the queues alive for a link that outlives its memnet.
    std::shared_ptr<memnet::state> st;
    uint32_t ip;
    uint16_t port;
    memfaults faults;
};

} // namespace

memnet::memnet(uint32_t seed) : st(std::make_shared<state>(seed)) {}

std::unique_ptr<udplink> memnet::link(uint32_t ip, uint16_t port, memfaults faults) {
    return std::make_unique<memlink>(st, ip, port, faults);
}

size_t memnet::inflight() const {
    return st->inflight;
}

void memnet::onsend(std::function<void(uint32_t, uint16_t, const std::string&)> f) {
    st->record = std::move(f);
}

// Due at once, with no faults drawn and no call to the onsend hook.
void memnet::inject(uint32_t fromip, uint16_t fromport, uint32_t toip, uint16_t toport,
                    const std::string& data) {
    st->put(key(toip, toport), st->clock(), fromip, fromport, data);
}

} // namespace fw::testing
