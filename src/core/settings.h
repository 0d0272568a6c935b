// Settings, as globals named after their console commands.
#pragma once

namespace fw {

extern int debug;        // draws the frame rate
extern int stats;        // keeps the server statistics
extern int stats_update; // minutes between two saves of the statistics

} // namespace fw
