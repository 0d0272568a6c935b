// The checked read of a declared message from the packet being read, and
// the two ways a receive handler opens: a request from a joined player and
// a word from the server.
#pragma once

#include "base/state.h"
#include "net/floodguard.h"
#include "net/recv.h"
#include "net/recvcheck.h"
#include "net/udpcon.h"
#include "wire/layout.h"

#include <cstddef>

namespace fw {

// Reads the fields of message M behind its id from the packet being read,
// moving the read position past them: false, with nothing read, when they
// are not all there (the length check of wire::read). The values are judged
// apart, by wire::valid, after the flood guard.
template <class M> bool readin(M& m) {
    if (!udppacket) return false;
    wire::reader r{udppacket->d, static_cast<size_t>(udppacket->readpos < 0 ? 0 : udppacket->readpos)};
    const bool whole = wire::read(r, m);
    if (whole) udppacket->readpos = static_cast<int>(r.at);
    return whole;
}

// The two openings of a handler, the side, sender and length checks in
// their order, so that each handler starts the same way.
//
// A word from the server, on a client: the wrong side on the host
// (recv_side), then from the server played on (recv_sender), then all of
// M's declared fields (recv_incomplete). recv_ok to go on.
template <class M> int serverword(M& m) {
    if (hosting == 1) return recv_side;
    if (!fromserver()) return recv_sender;
    if (!readin(m)) return recv_incomplete;
    return recv_ok;
}

// A request from a joined player, on the host: `sender` is the joined
// sender (recv_sender without one), then all of M's declared fields are
// read (recv_incomplete). recv_ok with `sender` set to go on.
template <class M> int playerrequest(M& m, Tpl*& sender) {
    sender = joinedsender();
    if (sender == nullptr) return recv_sender;
    if (!readin(m)) {
        sender = nullptr;
        return recv_incomplete;
    }
    return recv_ok;
}

// The same followed by the request's flood guard with `limit`, a row of
// `floodlimits`: a request the guard drops gives recv_ok too but leaves
// `sender` null. The fields are read before the guard so that a dropped
// request leaves the packet at its next message.
template <class M> int playerrequest(M& m, Tpl*& sender, const Tfloodlimit& limit) {
    if (const int r = playerrequest(m, sender); r != recv_ok) return r;
    requestguard(sender, limit);
    return recv_ok;
}

} // namespace fw
