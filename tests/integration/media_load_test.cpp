// Loading the generated media as start-up does, headless, in a copy of the
// run folder: everything loads, and a missing image ends the program with
// the message that names it.
#include "core/imagetable.h"
#include "core/media.h"
#include "platform/gfx.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fw {
namespace {

// A temporary copy of the run folder.
class RunCopy : public testing::TempFolder {
  protected:
    void SetUp() override { ASSERT_TRUE(testing::linkrunfolder(dir)); }
};

// Start-up's part: open the window, load everything, check every global.
[[noreturn]] void loadall(const std::string& dir) {
    std::filesystem::current_path(dir);
    if (!gfx::opengraphics(640, 480, false, "media")) {
        std::fprintf(stderr, "no graphics: %s\n", gfx::graphicserror().c_str());
        std::exit(3);
    }
    loadmedia();
    int missing = 0;
    for (const Imagefile& f : startupimages())
        if (!*f.global) {
            std::fprintf(stderr, "not loaded: %s\n", f.path);
            ++missing;
        }
    if (!fontsmall || !fontlarge || !fontbig || !fontmid) ++missing;
    // Grey became alpha in the alpha images; explicit handles are kept.
    if (palmleaveimg->handlex() != 15 || palmleaveimg->handley() != 2) ++missing;
    if (guiload->handlex() != guiload->width() / 2.0f) ++missing;
    if (pointerimg->handlex() != 0 || pointerimg->frames() != 4) ++missing;
    if (decals->frames() != 72 || blendmapimg->frames() != 40) ++missing;
    std::fprintf(stderr, missing == 0 ? "all media loaded\n" : "media missing\n");
    std::exit(missing == 0 ? 0 : 2);
}

TEST_F(RunCopy, EveryImageLoads) {
    EXPECT_EXIT(loadall(dir), ::testing::ExitedWithCode(0), "all media loaded");
}

TEST_F(RunCopy, AMissingImageEndsStartUpWithItsName) {
    std::filesystem::remove(dir + "/gfx/splash.bmp"); // the copy's link only
    EXPECT_EXIT(loadall(dir), ::testing::ExitedWithCode(1),
                "Error: Failed to load image\ngfx/splash.bmp \\(the file cannot be read\\)\nPlease re-install FWND");
}

TEST_F(RunCopy, TheUncheckedShadeMayBeMissing) {
    std::filesystem::remove(dir + "/gfx/hud_shade.bmp");
    EXPECT_EXIT(loadall(dir), ::testing::ExitedWithCode(2), "not loaded: gfx/hud_shade.bmp");
}

} // namespace
} // namespace fw
