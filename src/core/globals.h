// Process-wide state that the frame loop sets and the shared helpers read.
#pragma once

#include <cstdint>
#include <string>

namespace fw {

// The frame's millisecond clock: the platform clock read once by frame begin.
// A signed 32-bit value that wraps from 2147483647 to -2147483648.
extern int32_t clockms;
// The program state: 0 menu, 2 game, 4 editor (1 and 3 also run the game frame).
extern int gamestate;
// The settings folder ("sys" unless the command line names another).
extern std::string sysfolder;

} // namespace fw
