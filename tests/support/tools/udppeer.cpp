// The peer tool: the connection layer in a process of its own, on a UDP
// port of 127.0.0.1, as one end of a stream of numbered messages.
//
//   udppeer --send COUNT --to PORT [--seed N]   writes COUNT reliable messages
//       (random sizes, some larger than a part) and unreliable ones between
//       them to 127.0.0.1:PORT, keeping at most 100 packets unacknowledged,
//       and ends with "sent COUNT acknowledged" once the peer acknowledged
//       every one, or with status 1 after four minutes.
//   udppeer --receive COUNT   reads the stream, checking that each reliable
//       message comes once and in order and that no unreliable one comes
//       after a reliable one written later; prints "received COUNT faults F
//       unreliable U" when the last one came, and goes on acknowledging
//       until it is stopped.
// Both print "port N listening" once their socket is open. A reliable
// message is byte 7, its number (int) and a string of its number's letter;
// an unreliable one byte 8 and the number of reliable messages written
// before it.
#include "net/udpcon.h"
#include "platform/sys.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

using namespace fw;

namespace {

volatile std::sig_atomic_t stopping = 0;

void onsignal(int) {
    stopping = 1;
}

int sender(int count, int port, uint32_t seed) {
    std::mt19937 random(seed);
    auto con = Tudp_con::Get(sock::loopback, static_cast<uint16_t>(port), 1);
    int written = 0;
    const int32_t start = sys::millisecs();
    while (!stopping) {
        for (int k = 0; k < 4 && written < count && con->out.size() < 100; ++k) {
            const bool big = random() % 20 == 0;
            const size_t size = big ? 500 + random() % 2500 : random() % 120;
            if (random() % 3 == 0) {
                auto p = con->Createpacket(0, static_cast<int>(random() % 2));
                p->wbyte(8);
                p->wint(written);
            }
            auto p = con->Createpacket(1, random() % 4 == 0 ? 1 : 0);
            ++written;
            p->wbyte(7);
            p->wint(written);
            p->wstr(std::string(size, static_cast<char>('a' + written % 26)));
        }
        udpupdate();
        while (udpreceive()) {
        }
        if (written == count && con->out.empty()) {
            std::printf("sent %d acknowledged\n", count);
            return 0;
        }
        if (static_cast<int32_t>(static_cast<uint32_t>(sys::millisecs()) - static_cast<uint32_t>(start)) >
            240000) {
            std::printf("gave up: %d written, %zu unacknowledged\n", written, con->out.size());
            return 1;
        }
        sys::delay(1);
    }
    return 1;
}

int receiver(int count) {
    int delivered = 0, unreliable = 0, faults = 0;
    bool told = false;
    while (!stopping) {
        udpupdate();
        while (auto p = udpreceive()) {
            while (p->avail() > 0) {
                const int kind = p->rbyte();
                const int n = p->rint();
                if (kind == 7) {
                    const std::string body = p->rstr();
                    if (n != delivered + 1 ||
                        body != std::string(body.size(), static_cast<char>('a' + n % 26)))
                        ++faults;
                    delivered = n;
                } else if (kind == 8) {
                    ++unreliable;
                    if (n != delivered) ++faults;
                } else {
                    ++faults;
                    break;
                }
            }
        }
        if (delivered >= count && !told) {
            std::printf("received %d faults %d unreliable %d\n", delivered, faults, unreliable);
            std::fflush(stdout);
            told = true;
        }
        sys::delay(1);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGTERM, onsignal);
    std::signal(SIGINT, onsignal);
    int send = -1, receive = -1, to = 0;
    uint32_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const int v = std::atoi(argv[i + 1]);
        if (a == "--send")
            send = v;
        else if (a == "--receive")
            receive = v;
        else if (a == "--to")
            to = v;
        else if (a == "--seed")
            seed = static_cast<uint32_t>(v);
    }
    if ((send < 0) == (receive < 0) || (send >= 0 && (to <= 0 || to > 65535))) {
        std::fprintf(stderr, "usage: udppeer --send COUNT --to PORT [--seed N] | --receive COUNT\n");
        return 2;
    }
    if (udpopen() == 0) {
        std::fprintf(stderr, "udppeer: no socket\n");
        return 1;
    }
    udp_partsize = 1400;
    std::printf("port %d listening\n", udpsocket()->GetLocalPort());
    std::fflush(stdout);
    const int status = send >= 0 ? sender(send, to, seed) : receiver(receive);
    std::fflush(stdout);
    resetudpcon();
    return status;
}
