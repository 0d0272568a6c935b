// A clean console and every setting at its start value, in a temporary
// folder that is also the working folder (maps/ lies there), with a fixed
// date and time for the generation stamps.
#pragma once

#include "console_fixture.h"

#include "core/lang.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "core/settingstable.h"
#include "game/items.h"
#include "game/player.h"
#include "core/controlslist.h"
#include "online/vorx.h"
#include "platform/files.h"
#include "platform/sys.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fw::testing {

class SettingsTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        oldcwd = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        // The settings table's start values, "win" included, which the
        // command line otherwise sets before anything runs.
        resetsettings();
        cfg::debuglog = 0; // no log files from the tests
        initoptions();
        langtexts[36] = "Player";
        langtexts[104] = "Filter $1";
        langtexts[183] = "Default driver";
        itemname[1] = "USP";
        itemname[2] = "Glock";
        itemname[3] = "Deagle";
        for (int t : {11, 22, 32, 35, 51, 58, 73, 80})
            itemname[static_cast<size_t>(t)] = "Item" + std::to_string(t);
        sys::test_setdatetime("07 Mar 2026", "12:34:56");
    }
    void TearDown() override {
        std::filesystem::current_path(oldcwd);
        ConsoleTest::TearDown();
    }
    // The bytes of a file in the settings folder ("" when missing).
    std::string sysbytes(const std::string& name) {
        std::string data;
        files::readfile(sysfolder + "/" + name, data);
        return data;
    }
    // A golden file of tests/data/settings.
    static std::string golden(const std::string& name) {
        std::string data;
        files::readfile(std::string(FW_SOURCE_DIR) + "/tests/data/settings/" + name, data);
        return data;
    }
    // Makes an empty map file maps/NAME.map in the working folder.
    void makemap(const std::string& mapname) {
        files::createfolder(folder + "/maps");
        files::writefile(folder + "/maps/" + mapname + ".map", "x");
    }
    std::filesystem::path oldcwd;
};

} // namespace fw::testing
