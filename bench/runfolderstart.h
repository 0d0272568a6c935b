// The program's start-up as far as a benchmarked scene needs it: the run
// folder as working folder, a 640x480 window, the media and the settings.
#pragma once

#include "app/reset.h"
#include "platform/gfx.h"
#include "support/scenesetup.h"

#include <string>
#include <unistd.h>

namespace fw::bench {

// Starts as above with testing::startscene(a, b); false with `error` set
// when the run folder or the window is missing. Each benchmark calls it once
// per process.
inline bool startinrunfolder(int a, int b, std::string& error) {
    resetprocess();
    if (::chdir(FW_RUN_DIR) != 0) {
        error = "no run folder " FW_RUN_DIR;
        return false;
    }
    if (!gfx::opengraphics(640, 480, false, "bench")) {
        error = gfx::graphicserror();
        return false;
    }
    testing::startscene(a, b);
    return true;
}

} // namespace fw::bench
