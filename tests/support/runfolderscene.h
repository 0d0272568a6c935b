// A headless scene over the run folder's media and maps, read in place from
// a temporary working folder, with a set clock and random seed: the fixture
// of the screenshot tests that draw a shipped map.
#pragma once

#include "app/reset.h"
#include "core/imagetable.h"
#include "core/media.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "support/tempfolder.h"
#include "world/entities.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace fw::testing {

class RunFolderScene : public TempFolder {
  protected:
    // Works in the temporary folder with the run folder's media and maps,
    // the clock at 500000 ms and the seed given, a 640 x 480 window named
    // `name` and the media loaded. Call it through ASSERT_NO_FATAL_FAILURE.
    void openscene(const char* name, unsigned seed) {
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(dir.c_str()), 0);
        namespace fs = std::filesystem;
        const fs::path run = FW_RUN_DIR;
        for (const char* d : {"gfx", "sfx", "maps", "logos"}) fs::create_directory_symlink(run / d, d);
        resetprocess();
        sys::test_setclock(500000);
        sys::seedrnd(seed);
        ASSERT_TRUE(gfx::opengraphics(640, 480, false, name)) << gfx::graphicserror();
        inittileclass();
        initentitytypes();
        loadmedia();
    }
    void TearDown() override {
        resetprocess();
        if (oldcwd[0] != 0) {
            EXPECT_EQ(::chdir(oldcwd), 0);
        }
        TempFolder::TearDown();
    }
    char oldcwd[4096] = {};
};

} // namespace fw::testing
