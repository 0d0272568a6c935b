// The screenshot: the 640x480 area of a letterboxed window, saved under the
// next free number in the screenshot folder, and its failure lines.
#include "core/console_fixture.h"

#include "app/screenshot.h"
#include "core/cmdline.h"
#include "core/draw.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "world/map.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Paints a known picture into an 800x600 window and checks what screenshot() writes to disk,
// prints on the console and leaves in the drawing state. The fixture puts a red square just inside
// the centred area and a green one just left of it, so a loaded file shows whether the right part
// of the window was cut out. The target folder is named but not created, and the tests of a new
// folder and of a failed capture depend on that.
class Screenshot : public testing::ConsoleTest {
  protected:
    void SetUp() override {
        testing::ConsoleTest::SetUp();
        screenwidth = 800;
        screenheight = 600;
        ASSERT_TRUE(gfx::opengraphics(screenwidth, screenheight, false, "test")) << gfx::graphicserror();
        centrearea();
        shots = folder + "/shots";
        cfg::screen_folder = shots;
        // Black window, a red square at the area's top-left corner and a green
        // one just outside the area, in window pixels.
        gfx::setorigin(0, 0);
        // With the origin at zero and the viewport over the whole window, the green square left of
        // the area is really drawn instead of being clipped.
        gfx::setviewport(0, 0, screenwidth, screenheight);
        gfx::setblend(gfx::Blend::Solid);
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
        gfx::setcolor(255, 0, 0);
        gfx::drawrect(float(originx), float(originy), 20, 20);
        gfx::setcolor(0, 255, 0);
        gfx::drawrect(float(originx - 20), float(originy), 20, 20);
        gfx::setorigin(float(originx), float(originy));
        gfx::setblend(gfx::Blend::Alpha);
    }
    std::string shots;
};

TEST_F(Screenshot, SavesTheAreaAsJpegInANewFolder) {
    screenshot();
    EXPECT_TRUE(lines().empty());
    const Pixmap saved = loadpixmap(shots + "/menu_00000.jpg");
    ASSERT_EQ(saved.width, 640);
    ASSERT_EQ(saved.height, 480);
    // Pixel (5, 5) is inside the 20x20 red square. JPEG is lossy, so the channels are held to
    // thresholds, not exact values.
    const uint32_t corner = saved.get(5, 5);
    EXPECT_GT(int(corner >> 16 & 0xFF), 200);
    EXPECT_LT(int(corner >> 8 & 0xFF), 60);
    EXPECT_LT(int(saved.get(300, 300) >> 16 & 0xFF), 40); // the green square lies outside
    // The drawing state is back at the area's origin, solid blending as left.
    float ox, oy;
    gfx::getorigin(ox, oy);
    EXPECT_EQ(ox, float(originx));
    EXPECT_EQ(oy, float(originy));
}

TEST_F(Screenshot, TakesTheFirstNumberFreeInBothFormats) {
    struct Case {
        std::string map;
        int format;
        std::string expect;
    };
    ASSERT_TRUE(files::createfolder(shots));
    ASSERT_TRUE(files::writefile(shots + "/menu_00000.jpg", "x"));
    ASSERT_TRUE(files::writefile(shots + "/menu_00001.png", "x"));
    const Case cases[] = {
        {"", 1, "menu_00002.png"},
        {"", 0, "menu_00003.jpg"},
        {"dm_yard", 1, "dm_yard_00000.png"},
        {"dm_yard", 0, "dm_yard_00001.jpg"},
    };
    // The cases build on each other's files: 0 is taken as jpg and 1 as png, so the first save
    // gets 2 and the next, in the other format, 3. Another map name starts its own count at 0.
    for (const Case& c : cases) {
        mapname = c.map;
        cfg::screen_format = c.format;
        screenshot();
        EXPECT_TRUE(lines().empty()) << c.expect;
        const Pixmap saved = loadpixmap(shots + "/" + c.expect);
        EXPECT_EQ(saved.width, 640) << c.expect;
    }
}

TEST_F(Screenshot, PngLevelComesFromTheQuality) {
    cfg::screen_format = 1;
    // Quality 0 is saved under number 0 and quality 100 under number 1; the size check below
    // expects the higher quality to give the smaller file.
    for (int quality : {0, 100}) {
        cfg::screen_quality = quality;
        screenshot();
    }
    const Pixmap plain = loadpixmap(shots + "/menu_00000.png");
    const Pixmap packed = loadpixmap(shots + "/menu_00001.png");
    ASSERT_EQ(plain.width, 640);
    EXPECT_EQ(plain.pixels, packed.pixels); // lossless either way
    EXPECT_GT(files::filesize(shots + "/menu_00000.png"), files::filesize(shots + "/menu_00001.png"));
}

TEST_F(Screenshot, FailuresAreReportedOnTheConsole) {
    // Two folder levels are absent here, and the save must fail without creating the upper one.
    cfg::screen_folder = folder + "/missing/parent";
    screenshot();
    EXPECT_EQ(lines(), std::vector<std::string>{"failed to save screenshot as '" + folder +
                                                "/missing/parent/menu_00000.jpg'"});
    EXPECT_EQ(files::filetype(folder + "/missing"), files::nofile);

    // With the window closed the capture itself fails, so the message differs and the folder must
    // not have been created on the way.
    gfx::closegraphics();
    cfg::screen_folder = shots;
    screenshot();
    EXPECT_EQ(lines(), std::vector<std::string>{"failed to take screenshot"});
    EXPECT_EQ(files::filetype(shots), files::nofile);
}

} // namespace
} // namespace fw
