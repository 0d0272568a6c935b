#include "online/http.h"

namespace fw {

// Stand-in: cancels the queued and running downloads and closes their
// connections (src/online/http.cpp). No download is ever queued yet.
void Thttp::reset() {}

} // namespace fw
