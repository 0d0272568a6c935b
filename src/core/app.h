// Program start-up and the main loop.
#pragma once

namespace fw {

// Runs the program once: start-up, then the main loop. A second call returns 0 at once.
int appentry(int argc, char** argv);

} // namespace fw
