// Downloads over HTTP: the files a server offers at web addresses.
#pragma once

namespace fw {

struct Thttp {
    // Cancels every pending download.
    static void reset();
};

} // namespace fw
