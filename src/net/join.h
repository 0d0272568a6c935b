// The join handshake: the server's side of message 252.
#pragma once

namespace fw {

// Host, once a second: a player whose join has made no progress for 60
// seconds leaves (reason 7), so half-joined players cannot hold slots.
void joinwatch();

} // namespace fw
