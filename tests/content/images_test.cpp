// The generated images: every file of the start-up table exists in the run
// folder, decodes at the size the table gives, with room for its frames;
// every item has its four pictures within the size limits; and a fresh
// generation gives the run folder's bytes.
#include "core/imagetable.h"
#include "core/media.h"
#include "game/itemtable.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace fw {
namespace {

const std::string rundir = FW_RUN_DIR;

TEST(GeneratedImages, TheTableHoldsTheStartupImages) {
    const auto& table = startupimages();
    EXPECT_EQ(table.size(), 78u);
    int embedded = 0;
    for (const Imagefile& f : table) {
        embedded += f.embedded ? 1 : 0;
        EXPECT_NE(f.global, nullptr) << f.path;
        if (f.frames > 0) {
            EXPECT_GT(f.cols, 0) << f.path;
        }
    }
    EXPECT_EQ(embedded, 14);
}

TEST(GeneratedImages, EveryStartupImageDecodesWithItsCells) {
    for (const Imagefile& f : startupimages()) {
        const Pixmap pm = loadpixmap(rundir + "/" + f.path);
        ASSERT_FALSE(pm.empty()) << f.path;
        EXPECT_EQ(pm.width, f.filewidth()) << f.path;
        EXPECT_EQ(pm.height, f.fileheight()) << f.path;
        if (f.frames > 0) {
            // Enough whole cells, read row by row, for every frame.
            EXPECT_GE((pm.width / f.cellw) * (pm.height / f.cellh), f.frames) << f.path;
        }
        // An alpha image keeps no mask colour: the grey would become alpha.
        if (f.alpha) {
            for (uint32_t p : pm.pixels) {
                const uint32_t r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
                ASSERT_TRUE(r == g && g == b) << f.path << " is not grey";
            }
        }
        // Something is drawn: not every pixel is the mask colour.
        size_t drawn = 0;
        for (uint32_t p : pm.pixels)
            if ((p & 0xFFFFFF) != f.mask && (p >> 24) != 0) ++drawn;
        EXPECT_GT(drawn, 0u) << f.path;
    }
}

// The HUD draws the clock's colon (frame 10 at 0.625 from x 320) between
// the minutes' last digit (x 297) and the seconds' first (x 324), and the
// ammunition separator (frame 11 at 0.625 from x 566) between the clip's
// last digit (x 545) and the spare ammunition's first (x 572), the digits
// at 0.833: the ink of neither touches a digit's ink.
TEST(GeneratedImages, TheClocksColonAndTheAmmunitionSeparatorStandBetweenTheDigits) {
    const Pixmap pm = loadpixmap(rundir + "/gfx/hud_nums.bmp");
    ASSERT_EQ(pm.width, 24 * 12);
    // The first and last column of a frame's ink (pixels brighter than a faint edge).
    auto ink = [&](int frame) {
        int first = 24, last = -1;
        for (int x = 0; x < 24; ++x)
            for (int y = 0; y < pm.height; ++y) {
                const uint32_t p = pm.get(frame * 24 + x, y);
                if (std::max({p >> 16 & 255, p >> 8 & 255, p & 255}) < 64) continue;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        return std::pair<int, int>{first, last};
    };
    int digitfirst = 24, digitlast = -1;
    for (int d = 0; d <= 9; ++d) {
        digitfirst = std::min(digitfirst, ink(d).first);
        digitlast = std::max(digitlast, ink(d).second);
    }
    const float digit = 0.833f, small = 0.625f;
    const struct {
        const char* what;
        int frame;
        float at, before, after;
    } marks[] = {{"colon", 10, 320, 297, 324}, {"separator", 11, 566, 545, 572}};
    for (const auto& m : marks) {
        const auto [first, last] = ink(m.frame);
        ASSERT_LE(first, last) << m.what;
        EXPECT_GT(m.at + small * float(first), m.before + digit * float(digitlast + 1)) << m.what;
        EXPECT_LT(m.at + small * float(last + 1), m.after + digit * float(digitfirst)) << m.what;
    }
}

TEST(GeneratedImages, SilencedWeaponsStayWithinTheirLimit) {
    for (const char* name : {"gfx/weapons/usp_silenced.bmp", "gfx/weapons/m4a1_silenced.bmp"}) {
        const Pixmap pm = loadpixmap(rundir + "/" + name);
        ASSERT_FALSE(pm.empty()) << name;
        EXPECT_LE(pm.width, maxsilencedsize) << name;
        EXPECT_LE(pm.height, maxsilencedsize) << name;
    }
}

TEST(GeneratedImages, EveryItemHasItsFourPicturesWithinTheLimits) {
    for (const Titemtype& row : itemrows) {
        const std::string base = rundir + "/gfx/weapons/" + weaponbase(row.name);
        for (const char* suffix : {"", "_d", "_m", "_k"}) {
            const Pixmap pm = loadpixmap(base + suffix + ".bmp");
            ASSERT_FALSE(pm.empty()) << base << suffix;
            EXPECT_LE(pm.width, maxweaponsize) << base << suffix;
            EXPECT_LE(pm.height, maxweaponsize) << base << suffix;
        }
        // Kill-feed icons fit the height of a kill-feed line.
        const Pixmap k = loadpixmap(base + "_k.bmp");
        EXPECT_LE(k.height, 16) << base;
    }
}

TEST(GeneratedImages, TheFontShipsWithItsLicence) {
    EXPECT_GT(files::filesize(rundir + "/gfx/fonts/arial.ttf"), 10000);
    EXPECT_EQ(files::filetype(rundir + "/gfx/fonts/arial.ttf.copyright"), files::isfile);
}

TEST(GeneratedImages, SprayLogosAreSmallGreyPictures) {
    int logos = 0;
    for (const Extrafile& e : extraimages()) {
        const Pixmap pm = loadpixmap(rundir + "/" + e.path);
        ASSERT_FALSE(pm.empty()) << e.path;
        EXPECT_EQ(pm.width, e.width) << e.path;
        EXPECT_EQ(pm.height, e.height) << e.path;
        if (std::string(e.path).rfind("logos/", 0) == 0) {
            ++logos;
            EXPECT_EQ(pm.width, 32);
            EXPECT_EQ(pm.height, 32);
            for (uint32_t p : pm.pixels) ASSERT_TRUE((p >> 16 & 255) == (p & 255)) << e.path;
        }
    }
    EXPECT_EQ(logos, 4);
}

TEST(GeneratedContent, AFreshGenerationMatchesTheRunFolder) {
    // The build generated the run folder; generating once more elsewhere
    // must give the same bytes, so the content depends on nothing but its
    // sources (no clock, no unseeded randomness, no uninitialised memory).
    // The settings folder is left out: the generator keeps what a player
    // saved there.
    const testing::TempDir fresh;
    testing::Process gen;
    ASSERT_TRUE(gen.start(FW_CONTENTGEN, {FW_SOURCE_DIR "/content", fresh.path()}, fresh.path()));
    ASSERT_EQ(gen.wait(240000).code, 0) << gen.output();
    size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fresh.path())) {
        const std::string rel = entry.path().string().substr(fresh.path().size());
        if (!entry.is_regular_file() || rel.rfind("/sys/", 0) == 0) continue;
        std::string x, y;
        ASSERT_TRUE(files::readfile(entry.path().string(), x));
        ASSERT_TRUE(files::readfile(rundir + rel, y)) << rel << " is not in the run folder";
        EXPECT_TRUE(x == y) << rel << " differs";
        ++compared;
    }
    EXPECT_GT(compared, 300u);
}

} // namespace
} // namespace fw
