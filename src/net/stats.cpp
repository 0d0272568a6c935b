#include "net/stats.h"

#include "base/reset.h"

namespace fw {

// Stand-in: keeps a record for each hour and gives the current hour's
// (src/net/stats.cpp). This one serves one record for every hour.
Tstats_general& Tstats_general::getstats() {
    static Tstats_general current;
    return current;
}

// Stand-in: writes the statistics files userstats.dat and stats.dat into
// stats_folder (src/net/stats.cpp).
void saveallstats() {}
// Stand-in: writes the statistics page (src/net/stats.cpp).
void writestatshtml() {}

void resetstats() {
    clearvalue(Tstats_general::getstats());
}

} // namespace fw
