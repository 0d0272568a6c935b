// The media loaders: the failure rule, grey to alpha, the weapon pictures
// with their fallbacks and size limit, and the reload sounds.
#include "core/media.h"

#include "app/reset.h"
#include "core/imagetable.h"
#include "game/itemmedia.h"
#include "game/items.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fw {
namespace {

// The base is the stem of the weapon's file names, so "AK-47" leads to ak47.bmp. Letters become
// lower case, while other signs such as the plus stay.
TEST(Media, WeaponBaseDropsBlanksDashesAndPoints) {
    const struct {
        const char* name;
        const char* base;
    } cases[] = {{"AK-47", "ak47"},
                 {"FN F2000", "fnf2000"},
                 {"M4A1", "m4a1"},
                 {"Mac 10", "mac10"},
                 {"H.E.", "he"},
                 {"Kevlar+Helm", "kevlar+helm"},
                 {"Five-Seven", "fiveseven"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(weaponbase(c.name), c.base) << c.name;
}

TEST(Media, AlphaFromGray) {
    // Two pixels wide, one high, two frames: the second frame shows whether the frame count is
    // respected.
    gfx::ImageRef img = gfx::createimage(2, 1, 2);
    Pixmap* pm = img->lock(0);
    pm->set(0, 0, 0xFF306090); // grey (48 + 96 + 144) / 3 = 96
    // This pixel starts with alpha 0 and must end opaque, since the new alpha comes from the grey
    // value alone: (255 + 255 + 255) / 3 = 255.
    pm->set(1, 0, 0x00FFFFFF);
    img->unlock(0);
    img->lock(1)->set(0, 0, 0xFF0A0B0C);
    img->unlock(1);
    alphafromgray(img, 1, 1);
    EXPECT_EQ(img->pixels(0)->get(0, 0), 0x60FFFFFFu);
    EXPECT_EQ(img->pixels(0)->get(1, 0), 0xFFFFFFFFu);
    // Frames past the count stay as they are.
    EXPECT_EQ(img->pixels(1)->get(0, 0), 0xFF0A0B0Cu);
    // Without white the colour stays; frames the image lacks and null images are skipped.
    alphafromgray(img, 5, 0);
    // The grey of 0A, 0B and 0C is (10 + 11 + 12) / 3 = 11, so only the alpha byte changes, from
    // FF to 0B.
    EXPECT_EQ(img->pixels(1)->get(0, 0), 0x0B0A0B0Cu);
    // Nothing is compared here; the call passes by returning.
    alphafromgray(nullptr, 3, 1);
}

// The loads run in a child process, because loaddefault makes a missing file end the program with
// code 1. The expected message is a regular expression, hence the escaped brackets.
TEST(MediaDeathTest, AMissingImageEndsTheProgramWithTheMessage) {
    EXPECT_EXIT(loadimg("gfx/no such image.bmp", loaddefault), ::testing::ExitedWithCode(1),
                "Error: Failed to load image\ngfx/no such image.bmp \\(the file cannot be read\\)\nPlease "
                "re-install FWND");
    EXPECT_EXIT(loadanimimg("gfx/missing.bmp", 32, 32, 0, 4, loaddefault), ::testing::ExitedWithCode(1),
                "gfx/missing.bmp");
}

TEST(Media, LoadingScreenShowsItsTitleInTheMiddle) {
    ASSERT_TRUE(gfx::opengraphics(640, 480, false, "loading")) << gfx::graphicserror();
    fontbig = Font::load(FW_RUN_DIR "/gfx/fonts/arial.ttf", 15, Font::BOLD | Font::SMOOTH);
    ASSERT_NE(fontbig, nullptr);
    // The background has no green at all, so the green channel alone tells text from background in
    // the count below.
    gfx::setclscolor(90, 0, 0);
    loadingscreen("Loading Graphics", "", 1); // without a spinner image the spin draws nothing
    const Pixmap pm = gfx::grabpixmap(0, 0, 640, 480);
    int lit = 0, litoutside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t p = pm.get(x, y);
            // The mask keeps the green byte, so a pixel counts as lit when its green is above 64.
            // Faint edges of the smoothed letters fall below that and are left out.
            if ((p & 0xFF00) > 0x4000) {
                // The box lies around the screen's centre at 320, 240 and reaches less than 80
                // pixels to each side and less than 20 up and down.
                if (y > 220 && y < 260 && x > 240 && x < 400)
                    ++lit;
                else
                    ++litoutside;
            }
        }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(litoutside, 0);
    gfx::closegraphics();
}

// Unlike a missing image loaded with loaddefault, a missing sound gives null and the program goes
// on.
TEST(Media, AMissingSoundIsNothing) {
    EXPECT_EQ(loadsound("sfx/none.wav"), nullptr);
}

// A folder with weapon pictures and sounds; the loader reads relative paths.
class WeaponFolder : public testing::TempFolder {
  protected:
    void SetUp() override {
        // Kept before the change of folder, since TearDown has to return there; the folders made
        // below are relative to the new one.
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        ASSERT_TRUE(files::createfolder("gfx/weapons", true));
        ASSERT_TRUE(files::createfolder("sfx/weapons", true));
        resetprocess();
    }
    void TearDown() override {
        resetprocess();
        std::filesystem::current_path(old);
    }
    // The data is PNG even where the path ends in .bmp, so these tests rely on the loader going by
    // the content and not by the extension.
    static void picture(const std::string& path, int w, int h) {
        ASSERT_TRUE(savepng(Pixmap(w, h, 0xFF808080), path, 1));
    }
    static void wav(const std::string& path) {
        // A tiny mono 16-bit PCM file of four silent frames.
        std::string s = "RIFF";
        // Writes the lowest byte first, as the format wants: 22050 is 0x5622 and becomes 22 56 00
        // 00.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) s += char(v >> (8 * i) & 255);
        };
        auto u16 = [&](uint32_t v) {
            s += char(v & 255);
            s += char(v >> 8 & 255);
        };
        // The size of all that follows this field: 4 for "WAVE", 24 for the format chunk, 8 for
        // the data chunk's header and 8 for the samples make 44.
        u32(36 + 8);
        s += "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(22050);
        // Bytes per second: 22050 frames of 2 bytes each. It must agree with the rate above and
        // the frame size below.
        u32(44100);
        u16(2);
        u16(16);
        s += "data";
        // Four frames of 2 bytes.
        u32(8);
        s.append(8, '\0');
        ASSERT_TRUE(files::writefile(path, s));
    }
    std::filesystem::path old;
};

// Only the held picture exists. The _d and _m variants then share that same image, while the _k
// icon and the sounds stay null.
TEST_F(WeaponFolder, MissingVariantsFallBackToTheHeldPicture) {
    itemname[32] = "M4A1";
    picture("gfx/weapons/m4a1.bmp", 8, 26);
    loadweaponimages(32);
    ASSERT_NE(itemimage[32], nullptr);
    EXPECT_EQ(itemimage_d[32], itemimage[32]);
    EXPECT_EQ(itemimage_m[32], itemimage[32]);
    EXPECT_EQ(itemimage_k[32], nullptr);
    EXPECT_EQ(itemreloadsound[32], nullptr);
    EXPECT_EQ(itemclipinsound[32], nullptr);
    // The held picture has a centre handle.
    EXPECT_FLOAT_EQ(itemimage[32]->handlex(), 4);
    // The picture is 8 by 26, so its centre is 4, 13.
    EXPECT_FLOAT_EQ(itemimage[32]->handley(), 13);
    // Loading all of them leaves the mask magenta and centre handles off.
    loadallweaponimages();
    // Both are global graphics state that later image loads would inherit, so the loader has to
    // leave them in a known condition.
    EXPECT_FALSE(gfx::getautomidhandle());
    int r = 0, g = 0, b = 0;
    gfx::getmaskcolor(r, g, b);
    EXPECT_EQ(r * 65536 + g * 256 + b, 0xFF00FF);
}

TEST_F(WeaponFolder, EveryVariantAndTheReloadSounds) {
    itemname[30] = "AK-47";
    picture("gfx/weapons/ak47.bmp", 8, 26);
    picture("gfx/weapons/ak47_d.bmp", 26, 8);
    picture("gfx/weapons/ak47_m.bmp", 60, 20);
    picture("gfx/weapons/ak47_k.bmp", 36, 12);
    wav("sfx/weapons/ak47_clipout.wav");
    wav("sfx/weapons/ak47_clipin.wav");
    loadweaponimages(30);
    ASSERT_NE(itemimage_d[30], nullptr);
    // A width of 26 proves that the dropped picture came from its own file, as the held one is 8
    // wide.
    EXPECT_EQ(itemimage_d[30]->width(), 26);
    ASSERT_NE(itemimage_m[30], nullptr);
    EXPECT_FLOAT_EQ(itemimage_m[30]->handlex(), 30);
    ASSERT_NE(itemimage_k[30], nullptr);
    // The kill-feed icon is drawn from its top-left corner.
    EXPECT_FLOAT_EQ(itemimage_k[30]->handlex(), 0);
    EXPECT_NE(itemreloadsound[30], nullptr);
    EXPECT_NE(itemclipinsound[30], nullptr);
}

// An empty name gives an empty base and so the path "gfx/weapons/.bmp". That file exists here, so
// a null image for type 7 shows that unnamed types are left out before any file is looked for.
TEST_F(WeaponFolder, AnUnnamedTypeLoadsNothingButCountsItsSpeed) {
    picture("gfx/weapons/.bmp", 8, 8);
    itemspeed[7] = 0.25f;
    itemname[1] = "USP";
    itemspeed[1] = 0.5f;
    itemspeed[35] = -0.5f;
    for (int t = 0; t < 100; ++t) loadweaponimages(t);
    EXPECT_EQ(itemimage[7], nullptr);
    EXPECT_EQ(itemimage[1], nullptr); // no file: nothing, and no failure
    // Type 1 sets the maximum although it has no picture, and the negative speed of type 35 does
    // not lower it.
    EXPECT_FLOAT_EQ(maxitemspeed, 0.5f);
    // The nearest numbers outside the 100 types; both calls must simply return.
    loadweaponimages(-1);
    loadweaponimages(100);
}

// The limit is inclusive for the held and the dropped picture; a size of 76 on one side is refused
// in the next test.
TEST_F(WeaponFolder, ExactlyTheLimitIsAccepted) {
    itemname[1] = "USP";
    picture("gfx/weapons/usp.bmp", 75, 75);
    picture("gfx/weapons/usp_d.bmp", 75, 75);
    loadweaponimages(1);
    EXPECT_NE(itemimage[1], nullptr);
}

TEST_F(WeaponFolder, OversizedPicturesEndTheProgram) {
    itemname[1] = "USP";
    // One side over the limit is enough, even though 76 by 20 covers far less area than 75 by 75.
    picture("gfx/weapons/usp.bmp", 76, 20);
    EXPECT_EXIT(loadweaponimages(1), ::testing::ExitedWithCode(1),
                "Your custom weapon skin is too large!\nThe usage of large weapon skins gives you an unfair "
                "advantage!\nMaximum size for weapon skins \\(in-hand\\) is 75x75 pixels!\nFile: "
                "gfx/weapons/usp.bmp");
    // The held picture is made small enough to pass, otherwise the program would end there again
    // and the check of the dropped one would not be reached.
    picture("gfx/weapons/usp.bmp", 20, 20);
    picture("gfx/weapons/usp_d.bmp", 20, 76);
    EXPECT_EXIT(loadweaponimages(1), ::testing::ExitedWithCode(1),
                "\\(dropped\\) is 75x75 pixels!\nFile: gfx/weapons/usp_d.bmp");
}

} // namespace
} // namespace fw
