// The player lists that arrive as remote-control output: a client that runs
// "listplayers" on its server learns the address, port and online id of each
// player, and keeps them in its own player records.
#pragma once

#include <string>

namespace fw {

extern int remotelistmode; // 1 while the lines of a remote player list are read
void resetremotelist();

struct Tconhandleremote {
    // Reads a line of remote-control output: the lines of a player list
    // ("listplayers" on the server) set the address, port and online id of
    // the local records of those players.
    static void handle(const std::string& line);
};

} // namespace fw
