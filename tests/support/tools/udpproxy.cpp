// A fault-injecting UDP proxy for tests, on 127.0.0.1 only.
//
//   udpproxy --target PORT [--seed N] [--up L,D,R,DELAY,JITTER]
//            [--down L,D,R,DELAY,JITTER] [--record FILE]
//
// The first sender to reach the proxy's port is its client: what it sends
// goes on to 127.0.0.1:PORT from a socket of the proxy's own (up), and what
// comes back there goes to the client (down). Each direction loses L percent
// of its datagrams, sends D percent twice and holds R percent back behind
// later ones, and delays every datagram by DELAY ms plus up to JITTER ms
// more, all drawn from one generator seeded with N, so a run is the same
// whenever the datagrams come the same. With --record, what it forwards is
// written to FILE as the connection layer's fuzz target reads it: the up
// direction as sender 0, the down direction as sender 1, a pass after each
// round (at most 64 KB). Prints "port N listening"; runs until SIGTERM.
#include "platform/sock.h"
#include "platform/sys.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

using namespace fw;

namespace {

volatile std::sig_atomic_t stopping = 0;
void onsignal(int) {
    stopping = 1;
}

struct faults {
    int loss = 0, duplicate = 0, reorder = 0, delay = 0, jitter = 0;
};

faults parsefaults(const char* text) {
    faults f;
    int* fields[] = {&f.loss, &f.duplicate, &f.reorder, &f.delay, &f.jitter};
    std::stringstream in(text);
    std::string item;
    for (int* field : fields) {
        if (!std::getline(in, item, ',')) break;
        *field = std::atoi(item.c_str());
    }
    return f;
}

struct pending {
    int direction; // 0 up, 1 down
    std::string data;
};

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGTERM, onsignal);
    std::signal(SIGINT, onsignal);
    int target = 0;
    uint32_t seed = 1;
    faults dir[2];
    std::string record;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--target")
            target = std::atoi(argv[i + 1]);
        else if (a == "--seed")
            seed = static_cast<uint32_t>(std::atoi(argv[i + 1]));
        else if (a == "--up")
            dir[0] = parsefaults(argv[i + 1]);
        else if (a == "--down")
            dir[1] = parsefaults(argv[i + 1]);
        else if (a == "--record")
            record = argv[i + 1];
    }
    if (target <= 0 || target > 65535) {
        std::fprintf(stderr, "usage: udpproxy --target PORT [--seed N] [--up L,D,R,DELAY,JITTER] "
                             "[--down L,D,R,DELAY,JITTER] [--record FILE]\n");
        return 2;
    }
    sock::Udp front, back;
    if (!front.open(0, false, sock::loopback) || !back.open(0, false, sock::loopback)) {
        std::fprintf(stderr, "udpproxy: no socket\n");
        return 1;
    }
    std::printf("port %d listening\n", front.localport());
    std::fflush(stdout);

    std::mt19937 random(seed);
    auto percent = [&] { return static_cast<int>(random() % 100); };
    uint32_t clientip = 0;
    uint16_t clientport = 0;
    std::multimap<std::pair<int64_t, uint64_t>, pending> queue; // by due time, then order
    uint64_t order = 0;
    std::string recording;
    constexpr size_t maxrecording = 64 * 1024;
    const int32_t start = sys::millisecs();

    while (!stopping) {
        const int64_t now =
            static_cast<int32_t>(static_cast<uint32_t>(sys::millisecs()) - static_cast<uint32_t>(start));
        bool forwarded = false;
        std::string d;
        uint32_t ip;
        uint16_t port;
        for (int side = 0; side < 2; ++side) {
            sock::Udp& from = side == 0 ? front : back;
            for (int n = 0; n < 1000 && from.recv(d, ip, port) > 0; ++n) {
                if (side == 0) {
                    if (clientport == 0) clientip = ip, clientport = port;
                    if (ip != clientip || port != clientport) continue;
                } else if (ip != sock::loopback || port != target) {
                    continue;
                }
                const faults& f = dir[side];
                if (percent() < f.loss) continue;
                const int copies = percent() < f.duplicate ? 2 : 1;
                for (int c = 0; c < copies; ++c) {
                    int64_t due = now + f.delay;
                    if (f.jitter > 0) due += random() % static_cast<uint32_t>(f.jitter + 1);
                    if (percent() < f.reorder) due += 1 + random() % 40;
                    queue.emplace(std::make_pair(due, ++order), pending{side, d});
                }
            }
        }
        while (!queue.empty() && queue.begin()->first.first <= now) {
            const pending& p = queue.begin()->second;
            if (p.direction == 0) {
                back.send(sock::loopback, static_cast<uint16_t>(target), p.data);
            } else {
                front.send(clientip, clientport, p.data);
            }
            if (!record.empty() && recording.size() + p.data.size() + 3 <= maxrecording) {
                recording += static_cast<char>(p.direction);
                recording += static_cast<char>(p.data.size() & 0xFF);
                recording += static_cast<char>((p.data.size() >> 8) & 0xFF);
                recording += p.data;
                forwarded = true;
            }
            queue.erase(queue.begin());
        }
        if (forwarded && recording.size() < maxrecording) recording += '\x08';
        sys::delay(1);
    }
    if (!record.empty()) {
        std::ofstream out(record, std::ios::binary | std::ios::trunc);
        out.write(recording.data(), static_cast<std::streamsize>(recording.size()));
    }
    return 0;
}
