// A fuzz target for the connection layer: any sequence of datagrams from
// several senders, mixed with the steps of the game around it (passes of the
// layer, time going by, messages written, connections freed, ignored and
// reset, the socket closed), must never make it crash, hold more than its
// bounds or deliver an empty packet.
//
// An input is a list of steps, each an operation byte and its arguments:
//   0-7   a datagram from sender n: 2 bytes length (little-endian, cut to
//         what is left), then the datagram
//   8     a pass: udpupdate, then every packet due is read to its end
//   9     the clock moves on by (next byte) x 50 ms
//   10    a message to sender (next byte % 8): flags byte (1 reliable, 2 own
//         packet), 2 bytes length, that many bytes of filler
//   11    sender (next byte % 8) freed
//   12    sender (next byte % 8) ignored, all ports when the byte's top bit
//         is set, for (following byte) seconds
//   13    a second of the ignore list
//   14    sender (next byte % 8) reset to session (2 bytes), clearing when
//         the following byte is odd
//   15    the socket closed, the connections kept
// and any other operation byte works as itself modulo 16. The proxy of the
// tests records what it forwards in this form (its two directions as
// senders 0 and 1, a pass after each batch), so its recordings are seeds.
//
// The same entry point serves libFuzzer (udpcon_fuzz of the clang build, see
// run_fuzz.sh) and the seeded mutation test in udpcon_fuzz_test.cpp.
#include "net/udpcon.h"
#include "platform/sys.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

namespace fw::testing {
namespace {

struct sender {
    uint32_t ip;
    uint16_t port;
};
// Four ports of one address and four addresses.
constexpr sender senders[8] = {{0x7F000002, 4000},  {0x7F000002, 4001}, {0x7F000002, 4002},
                               {0x7F000002, 4003},  {0x0A000001, 5000}, {0x0A000002, 5000},
                               {0xC0A80001, 36963}, {0x7F000003, 1}};

// Datagrams handed in by the input; what the layer sends goes nowhere.
class feedlink final : public udplink {
  public:
    std::deque<std::pair<sender, std::string>> queue;
    int recv(std::string& data, uint32_t& ip, uint16_t& port) override {
        if (queue.empty()) return 0;
        data = std::move(queue.front().second);
        ip = queue.front().first.ip;
        port = queue.front().first.port;
        queue.pop_front();
        return static_cast<int>(data.size());
    }
    int send(uint32_t, uint16_t, std::string_view data) override { return static_cast<int>(data.size()); }
};

void require(bool ok) {
    if (!ok) std::abort();
}

void checkbounds() {
    require(udpconlist.size() <= udp_maxcons + 8);
    udpconlist.each([](Tudp_con& c) {
        require(c.in.size() <= udp_maxinpackets);
        require(c.inbytes <= udp_maxinbytes);
        require(c.out.size() <= udp_maxoutpackets + 1);
        size_t bytes = 0;
        for (const auto& p : c.in) bytes += p->d.size();
        require(bytes == c.inbytes);
        require(!c.lp || c.lp == c.out.back() || std::find(c.out.begin(), c.out.end(), c.lp) != c.out.end());
    });
}

void pass() {
    udpupdate();
    while (auto p = udpreceive()) {
        require(p->size() > 0);
        require(static_cast<size_t>(p->size()) <= udp_maxsplit + static_cast<size_t>(udp_maxsize));
        require(udppacketcon != nullptr);
        while (p->avail() > 0) p->rbyte();
    }
    checkbounds();
}

} // namespace

int udpconfuzz(const uint8_t* data, size_t size) {
    resetudpcon();
    int32_t clock = 1000;
    sys::test_setclock(clock);
    auto owned = std::make_unique<feedlink>();
    feedlink* link = owned.get();
    udpstream = std::move(owned);
    size_t at = 0;
    auto next = [&]() -> int { return at < size ? data[at++] : 0; };
    auto next16 = [&]() -> int {
        const int lo = next();
        return lo | (next() << 8);
    };
    while (at < size) {
        const int op = next() % 16;
        if (op < 8) {
            size_t n = static_cast<size_t>(next16());
            if (n > size - at) n = size - at;
            // After a close the socket is gone: what arrives then is lost.
            if (udpstream.get() == link)
                link->queue.emplace_back(senders[op],
                                         std::string(reinterpret_cast<const char*>(data + at), n));
            at += n;
        } else if (op == 8) {
            pass();
        } else if (op == 9) {
            clock = static_cast<int32_t>(static_cast<uint32_t>(clock) + static_cast<uint32_t>(next() * 50));
            sys::test_setclock(clock);
        } else if (op == 10) {
            const sender& s = senders[next() % 8];
            const int flags = next();
            const size_t n = static_cast<size_t>(next16()) % 8000;
            auto c = Tudp_con::Get(s.ip, s.port, 1);
            c->Createpacket(flags & 1, (flags >> 1) & 1)->append(std::string(n, '\x07'));
        } else if (op == 11) {
            const sender& s = senders[next() % 8];
            if (auto c = Tudp_con::Get(s.ip, s.port, 0)) Tudp_con::Free(c.get());
        } else if (op == 12) {
            const int b = next();
            const sender& s = senders[b % 8];
            Tudp_ignore::add(s.ip, (b & 0x80) ? 0 : s.port, next());
        } else if (op == 13) {
            Tudp_ignore::update();
        } else if (op == 14) {
            const sender& s = senders[next() % 8];
            const int session = next16();
            const int clear = next() & 1;
            if (auto c = Tudp_con::Get(s.ip, s.port, 0)) c->reset(session, clear);
        } else {
            udpclose(1);
        }
        checkbounds();
    }
    pass();
    resetudpcon();
    sys::test_releaseclock();
    return 0;
}

} // namespace fw::testing

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fw::testing::udpconfuzz(data, size);
}
#endif
