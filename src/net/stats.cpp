#include "net/stats.h"

namespace fw {

// One record serves until the statistics keep one per hour and write them out.
Tstats_general& Tstats_general::getstats() {
    static Tstats_general current;
    return current;
}

void saveallstats() {}
void writestatshtml() {}

} // namespace fw
