// The real program, headless, in a copy of the run folder: it starts with
// every generated picture and ends by itself after a few frames; with a
// picture removed it ends at start-up with the message that names it.
#include "support/program.h"

#include "core/media.h"
#include "game/items.h"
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
    EXPECT_NE(program.output().find("Error: Failed to load image\ngfx/hud_nums.bmp\nPlease re-install FWND"),
              std::string::npos)
        << program.output();
}

TEST_F(ProgramRun, AnOversizedPictureOfANamedWeaponEndsStartUp) {
    // Start-up reads the pictures of the weapons its item table names, and
    // no others: the same table, asked here, says which outcome is right.
    defineitems();
    std::string weapon;
    for (const std::string& name : itemname)
        if (weapon.empty() && !name.empty()) weapon = weaponbase(name);
    const bool named = !weapon.empty();
    if (!named) weapon = "ak47";
    program.remove("gfx/weapons/" + weapon + ".bmp");
    std::string big;
    ASSERT_TRUE(files::readfile(program.at("gfx/splash.bmp"), big));
    program.put("gfx/weapons/" + weapon + ".bmp", big);

    const Exit e = run();
    if (!named) {
        EXPECT_EQ(e.code, 0) << program.output();
        return;
    }
    EXPECT_EQ(e.code, 1) << program.output();
    EXPECT_NE(program.output().find("Your custom weapon skin is too large!"), std::string::npos)
        << program.output();
    EXPECT_NE(program.output().find("File: gfx/weapons/" + weapon + ".bmp"), std::string::npos)
        << program.output();
}

} // namespace
} // namespace fw::testing
