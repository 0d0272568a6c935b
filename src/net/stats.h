// The server statistics: traffic and player counts per hour, saved as files and a page.
#pragma once

#include <cstdint>

namespace fw {

struct Tstats_general {
    int64_t up = 0;   // bytes sent in the hour
    int64_t down = 0; // bytes received in the hour
    uint8_t players = 0;

    // The record of the current hour.
    static Tstats_general& getstats();
};

void saveallstats();
void writestatshtml();
// The current hour's record back to nothing sent, received or counted.
void resetstats();

} // namespace fw
