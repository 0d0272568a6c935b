// The checked read of a declared message from a packet, for the code that
// reads a message's fields from a packet of its own (the receive handlers'
// packet has net/recvread.h's readin).
#pragma once

#include "wire/layout.h"
#include "wire/packet.h"

#include <cstddef>

namespace fw::wire {

// Reads M's fields from the packet's read position on, moving the position
// past them: false, with nothing read and the position left alone, when
// they are not all there. The values are judged apart, by wire::valid.
template <class M> bool take(Tudp_p& p, M& m) {
    reader r{p.d, static_cast<size_t>(p.readpos < 0 ? 0 : p.readpos)};
    if (!read(r, m)) return false;
    p.readpos = static_cast<int>(r.at);
    return true;
}

} // namespace fw::wire
