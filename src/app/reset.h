// Putting the whole process state back as it was at program start.
#pragma once

namespace fw {

// Calls the reset of every file that holds globals, from the records down to
// the tables they refer to and the platform below them, then wires the
// layers again (app/wiring.h). Afterwards the command table holds the
// built-in and the cross-subsystem commands and nothing a test registered,
// no window is open, the audio is not started, and the platform's test seams
// (the clock, the date and time, the random generator, the opener) are back
// to their real selves. Tests call it between tests; the program never does.
void resetprocess();

} // namespace fw
