/*
 * Plays the server's side of a join over the program's own UDP code, far enough to name a map and
 * hand over files. open() binds the port, and the test then calls pump() repeatedly; each call
 * reads the waiting packets and answers each join step through step() and sendalone(). The names a
 * client asks for collect in requested, and sent keeps the files from going out twice.
 */
#include "support/fileserver.h"

#include "app/reset.h"
#include "base/codec.h"
#include "net/udpcon.h"
#include "wire/messages.h"
#include "wire/take.h"

#include <algorithm>

namespace fw::testing {

namespace {

// A step of the join with its tails.
template <class... T> std::string step(int s, const T&... tails) {
    // The tails are appended in argument order, so callers must list them as the reader takes
    // them.
    std::string m = wire::write(wire::join{s});
    (wire::write(m, tails), ...);
    return m;
}

// Sends the message reliably in a packet of its own.
void sendalone(Tudp_con& con, const std::string& message) {
    // Resetting lp after partition() ends the packet, so the next message starts a new one.
    con.Createpacket(1, 1)->append(message);
    con.partition();
    con.lp.reset();
}

void sendlist(Tudp_con& con, const std::vector<std::string>& names) {
    const wire::transfer offer{wire::transfer_offer};
    // 23 names go out as 10, 10 and 3, followed by the closing message with count 0. An empty list
    // sends just that closing message.
    for (size_t at = 0; at < names.size(); at += 10) {
        const size_t n = std::min<size_t>(names.size() - at, 10);
        std::string m = step(wire::joinstep_transfer, offer, wire::transfernames{static_cast<int>(n)});
        for (size_t i = 0; i < n; ++i) wire::write(m, wire::transfername{names[at + i]});
        sendalone(con, m);
    }
    sendalone(con, step(wire::joinstep_transfer, offer, wire::transfernames{0}));
}

// A whole file in one start message and an empty last chunk.
void sendfile(Tudp_con& con, const std::string& name, const std::string& bytes) {
    const std::string packed = compressbytes(bytes);
    // The size is that of the compressed bytes, which follow the start fields raw.
    const int size = static_cast<int>(packed.size());
    sendalone(con, step(wire::joinstep_transfer, wire::transfer{wire::transfer_start},
                        wire::transferstart{name, size, size}) +
                       packed);
    sendalone(
        con, step(wire::joinstep_transfer, wire::transfer{wire::transfer_last}, wire::transferpart{name, 0}));
}

} // namespace

Fileserver::~Fileserver() {
    close();
}

bool Fileserver::open(int port) {
    close();
    resetprocess();
    // Set after the reset, which could otherwise put it back.
    udp_partsize = 1400;
    opened = udpopen() == 1 && udpport(port) == 1;
    return opened;
}

void Fileserver::close() {
    // Makes a second close harmless: the destructor won't reset the process again after an
    // explicit close().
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
        wire::join head;
        // The order matters: rbyte() consumes the id, so the length is checked first and the head
        // is read after it.
        if (con && packet->avail() >= 2 && packet->rbyte() == wire::id(wire::msg::join) &&
            wire::take(*packet, head)) {
            wire::transfer kind;
            wire::transfernames list;
            if (head.step == wire::joinstep_hello) {
                sendalone(*con, step(wire::joinstep_hello));
            } else if (head.step == wire::joinstep_attempt) {
                sendalone(*con, step(wire::joinstep_answer, wire::joincode{0}, wire::joinaccepted{1, map}));
            } else if (head.step == wire::joinstep_mapcheck) {
                sendlist(*con, offer);
            } else if (head.step == wire::joinstep_transfer && wire::take(*packet, kind) &&
                       kind.kind == wire::transfer_request && wire::take(*packet, list)) {
                const int count = list.count;
                wire::transfername asked;
                // Counts 1 to 999 announce that many names; reading stops early if the packet runs
                // short.
                if (count > 0 && count < 1000)
                    for (int i = 0; i < count && wire::take(*packet, asked); ++i)
                        requested.push_back(asked.name);
                // A count of 0 or 1000 ends the request. All of files is then sent, whatever was
                // asked for.
                if ((count == 0 || count == 1000) && !sent) {
                    for (const auto& [name, bytes] : files) sendfile(*con, name, bytes);
                    sent = true;
                }
            }
        }
        packet->release();
    }
    udppacket.reset();
    udppacketcon.reset();
    // Gives the replies queued above a chance to leave within this same call.
    udpupdate();
}

} // namespace fw::testing
