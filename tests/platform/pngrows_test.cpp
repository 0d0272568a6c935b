// The PNG written band by band: the same file as the whole picture's, and
// nothing left behind when it is not finished or fails.
#include "platform/pixmap.h"
#include "platform/pngrows.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fw {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Binary mode keeps line-ending bytes untouched, so comparing two results compares the files
// exactly. A file that cannot be opened reads as an empty string.
std::string filebytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An opaque picture whose every row differs, with flat runs for the filters.
Pixmap opaquepicture(int w, int h) {
    Pixmap pm(w, h);
    // Green is y * 13 modulo 256, which sets the rows apart for heights up to 256. Pixel (5, 3),
    // for example, has red 38, green 39 and, as 5 / 5 equals 3 / 3, blue 0xFF: 0xFF2627FF.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pm.set(x, y, 0xFF000000u | uint32_t((x * 7 + y) & 0xFF) << 16 | uint32_t((y * 13) & 0xFF) << 8 |
                             uint32_t(x / 5 == y / 3 ? 0xFF : 0x20));
    return pm;
}

// Copies whole rows into a picture of their own. The caller must keep first + count within the
// height, as nothing here checks it.
Pixmap bandof(const Pixmap& pm, int first, int count) {
    Pixmap band(pm.width, count);
    // Pixels lie row after row, so at width 37 row 7 starts at index 259. Widening before the
    // multiplication keeps large offsets from overflowing int.
    std::copy_n(pm.pixels.begin() + ptrdiff_t(first) * pm.width, size_t(count) * size_t(pm.width),
                band.pixels.begin());
    return band;
}

// The names in the folder: no temporary file may stay.
std::vector<std::string> foldernames(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Directory iteration has no fixed order; sorting lets callers compare with a literal list.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PngRowWriter, BandsMakeTheWholePicturesFileByteForByte) {
    TempDir dir;
    // The heights cover single rows, one band for everything, and short last bands: 23 rows by 7
    // leave 2, and 50 by 16 leave 2.
    const struct {
        int w, h, band, level;
    } cases[] = {{37, 23, 1, 9}, {37, 23, 7, 9}, {37, 23, 23, 6}, {64, 50, 16, 0}, {1, 1, 1, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << " in bands of " << c.band << " at " << c.level);
        const Pixmap pm = opaquepicture(c.w, c.h);
        ASSERT_TRUE(savepng(pm, dir.at("whole.png"), c.level));
        PngRowWriter out;
        ASSERT_TRUE(out.open(dir.at("bands.png"), c.w, c.h, c.level));
        for (int y = 0; y < c.h; y += c.band) {
            // Alpha is dropped: the picture is opaque whatever the band holds.
            Pixmap band = bandof(pm, y, std::min(c.band, c.h - y));
            // Only the band's copy loses its alpha; pm stays opaque for the comparison after
            // loading.
            for (uint32_t& p : band.pixels) p &= 0x00FFFFFFu;
            ASSERT_TRUE(out.writerows(band));
        }
        EXPECT_EQ(out.rowsdone(), c.h);
        ASSERT_TRUE(out.finish());
        EXPECT_EQ(filebytes(dir.at("bands.png")), filebytes(dir.at("whole.png")));
        // Equal bytes alone would not reveal a mistake common to both writers, so the file is also
        // decoded.
        EXPECT_EQ(loadpixmap(dir.at("bands.png")).pixels, pm.pixels);
    }
    EXPECT_EQ(foldernames(dir.path()), (std::vector<std::string>{"bands.png", "whole.png"}));
}

TEST(PngRowWriter, AnUnfinishedOrFailedPictureLeavesNothingBehind) {
    TempDir dir;
    const Pixmap pm = opaquepicture(20, 10);
    const std::string path = dir.at("out.png");
    {
        SCOPED_TRACE("given up half way");
        PngRowWriter out;
        ASSERT_TRUE(out.open(path, 20, 10, 9));
        // The writer is destroyed at the end of this block without finish(), with 5 of 10 rows
        // written.
        ASSERT_TRUE(out.writerows(bandof(pm, 0, 5)));
    }
    {
        SCOPED_TRACE("finished too early");
        PngRowWriter out;
        ASSERT_TRUE(out.open(path, 20, 10, 9));
        ASSERT_TRUE(out.writerows(bandof(pm, 0, 9)));
        EXPECT_FALSE(out.finish());
    }
    {
        SCOPED_TRACE("more rows than the picture has");
        PngRowWriter out;
        ASSERT_TRUE(out.open(path, 20, 10, 9));
        ASSERT_TRUE(out.writerows(bandof(pm, 0, 6)));
        EXPECT_FALSE(out.writerows(bandof(pm, 0, 5)));
        // One row would still fit after the first 6, so this refusal comes from the earlier
        // failure, not from the row count.
        EXPECT_FALSE(out.writerows(bandof(pm, 0, 1))) << "nothing more after a failure";
        EXPECT_FALSE(out.finish());
    }
    {
        SCOPED_TRACE("a band of another width");
        PngRowWriter out;
        ASSERT_TRUE(out.open(path, 20, 10, 9));
        // The height is right, so only the width can cause the refusal.
        EXPECT_FALSE(out.writerows(opaquepicture(19, 10)));
        EXPECT_FALSE(out.finish());
    }
    // Checked after the blocks have closed, when all four writers have been destroyed.
    EXPECT_TRUE(foldernames(dir.path()).empty());

    // Sizes savepng would not take, and a folder that is not there.
    PngRowWriter out;
    for (const auto& [w, h] : {std::pair{0, 5}, {5, 0}, {16385, 1}, {1, 16385}, {-3, 4}})
        EXPECT_FALSE(out.open(path, w, h, 9)) << w << " x " << h;
    EXPECT_FALSE(out.open(dir.at("missing/out.png"), 4, 4, 9));
    EXPECT_FALSE(out.writerows(opaquepicture(4, 4)));
    EXPECT_FALSE(out.finish());

    // A folder in the target's place: every row is written, the rename fails.
    fs::create_directory(path);
    // The same writer opens again after its failures. The folder at the path does not matter until
    // finish().
    ASSERT_TRUE(out.open(path, 20, 10, 9));
    ASSERT_TRUE(out.writerows(pm));
    EXPECT_FALSE(out.finish());
    EXPECT_EQ(foldernames(dir.path()), std::vector<std::string>{"out.png"});
    EXPECT_TRUE(fs::is_directory(path));
}

TEST(PngRowWriter, AnExistingFileIsReplacedOnlyWhenThePictureIsDone) {
    TempDir dir;
    const std::string path = dir.put("out.png", "old");
    const Pixmap pm = opaquepicture(8, 8);
    PngRowWriter out;
    ASSERT_TRUE(out.open(path, 8, 8, 1));
    ASSERT_TRUE(out.writerows(bandof(pm, 0, 4)));
    // Half the rows are in, yet the target still holds its old content.
    EXPECT_EQ(filebytes(path), "old");
    ASSERT_TRUE(out.writerows(bandof(pm, 4, 4)));
    ASSERT_TRUE(out.finish());
    EXPECT_EQ(loadpixmap(path).pixels, pm.pixels);
}

} // namespace
} // namespace fw
