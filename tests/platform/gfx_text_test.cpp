// Text with a real TrueType font, and images loaded from files.
#include "platform/gfx_fixture.h"
#include "support/tempfolder.h"

#include <filesystem>

namespace fw {

using testing::GfxTest;
using testing::near;
using testing::rgbof;

namespace {

const std::string sansfont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Bounds of the lit pixels of a shot; false when nothing is lit.
bool litbounds(const Pixmap& pm, int& x0, int& y0, int& x1, int& y1) {
    x0 = y0 = 1 << 30;
    x1 = y1 = -1;
    for (int y = 0; y < pm.height; ++y)
        for (int x = 0; x < pm.width; ++x)
            if (pm.get(x, y) & 0xFFFFFF) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 >= 0;
}

} // namespace

TEST_F(GfxTest, TextDrawsOverItsMeasuredWidth) {
    FontRef font = Font::load(sansfont, 13, Font::SMOOTH);
    ASSERT_TRUE(font);
    // Without a font nothing is drawn or measured.
    gfx::setfont(nullptr);
    gfx::drawtext("Hello", 4, 4);
    EXPECT_EQ(gfx::textwidth("Hello"), 0);
    int x0, y0, x1, y1;
    EXPECT_FALSE(litbounds(shot(), x0, y0, x1, y1));

    gfx::setfont(font);
    EXPECT_EQ(gfx::getfont(), font);
    struct Case {
        std::string text;
        float x, y;
    };
    for (const Case& c : {Case{"Hello", 4, 6}, Case{"W\xE9t!", 20, 20}, Case{"HIJ", 0, 30}}) {
        SCOPED_TRACE(c.text);
        gfx::cls();
        gfx::setcolor(255, 0, 0);
        gfx::drawtext(c.text, c.x, c.y);
        int w = gfx::textwidth(c.text), h = gfx::textheight(c.text);
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        Pixmap pm = shot();
        ASSERT_TRUE(litbounds(pm, x0, y0, x1, y1));
        // The ink lies inside the measured box and fills most of its width.
        EXPECT_GE(x0, int(c.x));
        EXPECT_LE(x0, int(c.x) + 2);
        EXPECT_LT(x1, int(c.x) + w + 1);
        EXPECT_GE(x1, int(c.x) + w - 3);
        EXPECT_GE(y0, int(c.y));
        EXPECT_LT(y1, int(c.y) + h);
        EXPECT_EQ(rgbof(pm.get(x0, y0)).g, 0); // drawn in the colour: no green
    }
    // Twice the scale makes twice the ink.
    gfx::cls();
    gfx::setscale(2, 2);
    gfx::drawtext("HIJ", 0, 0);
    gfx::setscale(1, 1);
    ASSERT_TRUE(litbounds(shot(), x0, y0, x1, y1));
    EXPECT_GE(x1, 2 * gfx::textwidth("HIJ") - 6);
}

TEST_F(GfxTest, ImagesLoadFromFilesWithMaskAndFrames) {
    const testing::TempDir temp;
    const std::string dir = temp.path();
    // A strip of two 2 x 2 frames: magenta corner in the first, blue in the second.
    Pixmap strip(4, 2, 0xFFFFFFFF);
    strip.set(0, 0, 0xFFFF00FF);
    strip.set(2, 0, 0xFF0000FF);
    std::string path = dir + "/strip.png";
    ASSERT_TRUE(savepng(strip, path, 6));

    gfx::setmaskcolor(255, 0, 255);
    gfx::ImageRef whole = gfx::loadimage(path);
    gfx::ImageRef frames = gfx::loadanimimage(path, 2, 2, 0, 2, gfx::MASKED);
    EXPECT_FALSE(gfx::loadimage(dir + "/missing.png"));
    EXPECT_FALSE(gfx::loadanimimage(path, 2, 2, 1, 2, 0));

    ASSERT_TRUE(whole);
    ASSERT_TRUE(frames);
    EXPECT_EQ(whole->width(), 4);
    EXPECT_EQ(frames->frames(), 2);
    gfx::setclscolor(0, 80, 0);
    gfx::cls();
    gfx::drawimage(frames, 10, 10, 0);
    gfx::drawimage(frames, 20, 10, 1);
    Pixmap pm = shot();
    EXPECT_TRUE(near(pm.get(10, 10), {0, 80, 0}));
    EXPECT_TRUE(near(pm.get(11, 11), {255, 255, 255}));
    EXPECT_TRUE(near(pm.get(20, 10), {0, 0, 255}));
}

} // namespace fw
