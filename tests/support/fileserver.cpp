#include "support/fileserver.h"

#include "app/reset.h"
#include "base/codec.h"
#include "net/udpcon.h"
#include "wire/packet.h"

#include <algorithm>

namespace fw::testing {

namespace {

constexpr int joinmsg = 252;
constexpr int transferstep = 50;

udppacketptr newpacket(Tudp_con& con, int step) {
    const udppacketptr p = con.Createpacket(1, 1);
    p->wbyte(joinmsg);
    p->wbyte(step);
    return p;
}

// Ends the connection's current packet: each message goes as a packet of its own.
void endpacket(Tudp_con& con) {
    con.partition();
    con.lp.reset();
}

void sendlist(Tudp_con& con, const std::vector<std::string>& names) {
    for (size_t at = 0; at < names.size(); at += 10) {
        const size_t n = std::min<size_t>(names.size() - at, 10);
        const udppacketptr p = newpacket(con, transferstep);
        p->wbyte(1);
        p->wshort(static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) p->wsstr(names[at + i]);
        endpacket(con);
    }
    const udppacketptr p = newpacket(con, transferstep);
    p->wbyte(1);
    p->wshort(0);
    endpacket(con);
}

// A whole file in one start message and an empty last chunk.
void sendfile(Tudp_con& con, const std::string& name, const std::string& bytes) {
    const std::string packed = compressbytes(bytes);
    udppacketptr p = newpacket(con, transferstep);
    p->wbyte(5);
    p->wsstr(name);
    p->wint(static_cast<int32_t>(packed.size()));
    p->wint(static_cast<int32_t>(packed.size()));
    p->append(packed);
    endpacket(con);
    p = newpacket(con, transferstep);
    p->wbyte(7);
    p->wsstr(name);
    p->wint(0);
    endpacket(con);
}

} // namespace

Fileserver::~Fileserver() {
    close();
}

bool Fileserver::open(int port) {
    close();
    resetprocess();
    udp_partsize = 1400;
    opened = udpopen() == 1 && udpport(port) == 1;
    return opened;
}

void Fileserver::close() {
    if (!opened) return;
    opened = false;
    resetprocess();
}

void Fileserver::pump() {
    if (!opened) return;
    udpupdate();
    while (const udppacketptr packet = udpreceive()) {
        const std::shared_ptr<Tudp_con> con = udppacketcon;
        // The join's steps, one message a packet as a client sends them;
        // anything else ends the packet.
        while (con && packet->avail() >= 2) {
            if (packet->rbyte() != joinmsg) break;
            const int step = packet->rbyte();
            if (step == 0) {
                newpacket(*con, 0);
                endpacket(*con);
            } else if (step == 1) {
                const udppacketptr p = newpacket(*con, 2);
                p->wbyte(0);
                p->wbyte(1);
                p->wsstr(map);
                endpacket(*con);
            } else if (step == 3) {
                sendlist(*con, offer);
            } else if (step == transferstep && packet->rbyte() == 2) {
                const int count = packet->rshort();
                if (count > 0 && count < 1000)
                    for (int i = 0; i < count && packet->avail() > 0; ++i) requested.push_back(packet->rsstr());
                if ((count == 0 || count == 1000) && !sent) {
                    for (const auto& [name, bytes] : files) sendfile(*con, name, bytes);
                    sent = true;
                }
            }
            break;
        }
        packet->release();
    }
    udppacket.reset();
    udppacketcon.reset();
    udpupdate();
}

} // namespace fw::testing
