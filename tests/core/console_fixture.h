// A clean console for one test: empty lines, lists and hooks, no log file,
// the settings folder in a temporary folder of its own.
#pragma once

#include "core/binds.h"
#include "app/reset.h"
#include "base/framestate.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/console.h"
#include "base/state.h"
#include "core/links.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace fw::testing {

class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        sysfolder = folder + "/sys";
        files::createfolder(sysfolder, true);
        cfg::debuglog = 0; // no log files from the tests
    }
    void TearDown() override { resetprocess(); }
    // Writes a file under the temporary folder and returns its path.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = folder + "/" + name;
        EXPECT_TRUE(files::writefile(path, text));
        return path;
    }
    // The console lines printed since the last call.
    std::vector<std::string> lines() {
        std::vector<std::string> out(conlines.begin(), conlines.end());
        conlines.clear();
        return out;
    }
    TempDir temp;
    const std::string folder = temp.path();
};

} // namespace fw::testing
