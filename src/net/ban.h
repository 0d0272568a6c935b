// The ban list: addresses, names and online-network ids kept out of the server.
#pragma once

namespace fw {

struct Tban {
    // Counts the temporary bans down and lifts those that ran out (the host,
    // every 3 seconds).
    static void updatetemp();
    // Reads the ban file again when it changed on the disk (the host, every
    // 5 seconds).
    static void reload();
};

} // namespace fw
