// The join handshake: the server's side of message 252.
#pragma once

#include "net/usercheck.h"

namespace fw {

// Host: a client whose claimed user id the online network confirmed. A
// client waiting for the answer is checked again (server full, ban, already
// connected, clients of its address) and admitted; a full server makes room
// for a reserved id only then, after every other check passed, so that a
// refused join never removes anybody. A player admitted at once keeps its
// id as confirmed. The step-2 answer code sent, or -1 when nothing was sent.
int admitjoin(const Tvorx_ureq& check);

// Host, once a second: a player whose join has made no progress for 60
// seconds leaves (reason 7), so half-joined players cannot hold slots.
void joinwatch();

} // namespace fw
