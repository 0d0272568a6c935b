// Frame begin, frame end and the 20 ms pacing of the main loop.
//
// Frame begin reads the clock once; every timer of the frame compares against
// that one value. The interval flags and the input edge states it sets are
// valid for exactly the frame that follows. Frame end shows the frame and
// then waits out the rest of the 20 ms in 1 ms sleeps, pumping the network
// between them, and derives `frametime`, the factor that scales per-frame
// motion so the game keeps its speed between 50 and about 17 frames per second.
#pragma once

#include "base/framestate.h"

namespace fw {

// Creates the interval timers; start-up calls it once, so the first interval
// is measured from that moment.
void createframetimers();

void framebegin();
void frameend();
// Called with `mainpass` each time frame end runs the state's network receive
// loop (after the loop itself). Only tests set it, to count the passes; it is
// null in the program.
extern void (*test_netpassobserver)(int mainpass);

// Ends the process after the given number of frames when it is above 0. Only
// headless tests use it, through the environment variable FW_TEST_FRAMES.
extern int testframelimit;

// No frame limit and no observer, as at program start.
void resetframe();

} // namespace fw
