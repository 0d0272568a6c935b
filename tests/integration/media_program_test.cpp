// The real program, headless, in a copy of the run folder: it starts with
// every generated picture and ends by itself after a few frames; with a
// picture removed it ends at start-up with the message that names it.
#include "support/program.h"

#include "core/media.h"
#include "game/itemtable.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <string>

namespace fw::testing {
namespace {

class ProgramRun : public ::testing::Test {
  protected:
    ProgramRun() { program.setenv("FW_TEST_FRAMES", "3"); }
    Exit run() { return program.run({"-nointro", "-offline"}); }
    Program program;
};

TEST_F(ProgramRun, StartsWithEveryPicture) {
    EXPECT_EQ(run().code, 0) << program.output();
    EXPECT_EQ(program.output().find("Failed to load image"), std::string::npos) << program.output();
}

TEST_F(ProgramRun, AMissingPictureEndsStartUpWithItsName) {
    program.remove("gfx/hud_nums.bmp");
    EXPECT_EQ(run().code, 1) << program.output();
    EXPECT_NE(program.output().find(
                  "Error: Failed to load image\ngfx/hud_nums.bmp (the file cannot be read)\nPlease re-install FWND"),
              std::string::npos)
        << program.output();
}

TEST_F(ProgramRun, AnOversizedPictureOfANamedWeaponEndsStartUp) {
    // The USP's held picture replaced by the splash logo, far above 75x75.
    const std::string weapon = weaponbase(itemrow(1).name);
    std::string big;
    ASSERT_TRUE(files::readfile(program.at("gfx/splash.bmp"), big));
    program.remove("gfx/weapons/" + weapon + ".bmp");
    program.put("gfx/weapons/" + weapon + ".bmp", big);

    EXPECT_EQ(run().code, 1) << program.output();
    EXPECT_NE(program.output().find("Your custom weapon skin is too large!"), std::string::npos)
        << program.output();
    EXPECT_NE(program.output().find(
                  "Maximum size for weapon skins (in-hand) is 75x75 pixels!\nFile: gfx/weapons/usp.bmp"),
              std::string::npos)
        << program.output();
}

} // namespace
} // namespace fw::testing
