// The join handshake: the server's side of message 252.
#pragma once

#include "net/usercheck.h"

#include <cstdint>

namespace fw {

// Host: a client whose claimed user id the online network confirmed. A
// client waiting for the answer is checked again (server full, ban, already
// connected, clients of its address) and admitted; a full server makes room
// for a reserved id only then, after every other check passed, so that a
// refused join never removes anybody. A player admitted at once keeps its
// id as confirmed. A check of id 0 admits the waiting client without an id
// (the online network denied the one it claimed on a server that does not
// insist on one). The step-2 answer code sent, or -1 when nothing was sent.
int admitjoin(const Tvorx_ureq& check);
// Host: refuses the join waiting for the check with a step-2 code (2 not a
// registered user, 7 the check timed out); nothing when its client left.
void refusejoin(const Tvorx_ureq& check, int code);

// A client's own limits on its downloads of the web files a server lists,
// which bound how long its claim of them holds its join: all its jobs left
// end once `joinwebidle` seconds pass without a file come whole or a body's
// window kept at `joinwebfloor` bytes a second. The downloader above this
// layer (online/http.h) takes its figures from here, so the two never
// drift apart.
constexpr int64_t joinwebidle = 120;
constexpr int64_t joinwebfloor = 1024;

// Host, once a second: a player whose join has made no progress for 60
// seconds leaves (reason 7), so half-joined players cannot hold slots.
// Files this server still sends are progress. A player that claimed its own
// HTTP downloads (from the request that announced them to step 51) gets
// instead, when this server listed web files to it, the longest those
// downloads can take under the client's own limits: per file listed two
// minutes and its largest size by the announced download setting at a
// kilobyte a second and an eighth, and two minutes and the minute on top.
// A claim with no web file listed changes nothing.
void joinwatch();

} // namespace fw
