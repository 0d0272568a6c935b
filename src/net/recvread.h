// The checked read of a declared message from the packet being read, for
// the receive handlers.
#pragma once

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

} // namespace fw
