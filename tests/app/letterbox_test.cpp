// The 640x480 area centred in a larger window, its black borders, and the
// viewport helpers that shift by the area's origin.
#include "core/cmdline.h"
#include "core/draw.h"
#include "app/frame.h"
#include "app/reset.h"
#include "base/state.h"
#include "base/timer.h"
#include "platform/gfx.h"
#include "platform/sys.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

struct Area {
    int w, h, ox, oy;
};

TEST(Letterbox, TheAreaIsCentredInLargerWindowsOnly) {
    const Area cases[] = {{640, 480, 0, 0}, {800, 600, 80, 60}, {1024, 480, 192, 0}, {641, 481, 0, 0},
                          {320, 200, 0, 0}};
    for (const Area& c : cases) {
        screenwidth = c.w;
        screenheight = c.h;
        centrearea();
        EXPECT_EQ(originx, c.ox) << c.w << "x" << c.h;
        EXPECT_EQ(originy, c.oy) << c.w << "x" << c.h;
    }
}

class LetterboxWindow : public ::testing::Test {
protected:
    void SetUp() override {
        resetprocess();
        screenwidth = 800;
        screenheight = 600;
        letterbox = 1;
        ASSERT_TRUE(gfx::opengraphics(screenwidth, screenheight, false, "test")) << gfx::graphicserror();
        centrearea();
        sys::test_setclock(5000);
        clockms = sys::millisecs();
        createframetimers();
        gamestate = gs_editor; // the editor reads no network
        cursorkind = -1;
    }
    void TearDown() override { resetprocess(); }
    static uint32_t pixel(const Pixmap& p, int x, int y) { return p.get(x, y) & 0xFFFFFF; }
};

TEST_F(LetterboxWindow, FrameEndBlacksOutTheBorders) {
    gfx::setviewport(0, 0, screenwidth, screenheight);
    gfx::setorigin(0, 0);
    gfx::setblend(gfx::Blend::Solid);
    gfx::setcolor(255, 255, 255);
    gfx::drawrect(0, 0, float(screenwidth), float(screenheight));
    gfx::setorigin(float(originx), float(originy));
    frameend();
    gfx::setorigin(0, 0);
    Pixmap shot = gfx::grabpixmap(0, 0, screenwidth, screenheight);
    EXPECT_EQ(pixel(shot, 10, 300), 0u);  // left border
    EXPECT_EQ(pixel(shot, 790, 300), 0u); // right border
    EXPECT_EQ(pixel(shot, 400, 20), 0u);  // top border
    EXPECT_EQ(pixel(shot, 400, 580), 0u); // bottom border
    EXPECT_EQ(pixel(shot, 80, 60), 0xFFFFFFu);
    EXPECT_EQ(pixel(shot, 719, 539), 0xFFFFFFu);
}

TEST_F(LetterboxWindow, RectClipKeepsTheViewportInsideTheArea) {
    struct Case {
        int x, y, w, h;
        int vx, vy, vw, vh;
    } cases[] = {
        {0, 0, 640, 480, 80, 60, 640, 480},       // the whole area
        {-50, -20, 100, 100, 80, 60, 50, 80},     // cut at the top-left corner
        {600, 400, 100, 100, 680, 460, 40, 80},   // cut at the bottom-right corner
        {-300, 10, 100, 10, -5, -5, 1, 1},        // wholly left of the area: nothing visible
        {10, 10, 0, 10, -5, -5, 1, 1},            // no width
        {0, 0, 2000000000, 2000000000, 80, 60, 640, 480}, // huge sizes stay bounded
    };
    for (const Case& c : cases) {
        rectclip(c.x, c.y, c.w, c.h);
        int x, y, w, h;
        gfx::getviewport(x, y, w, h);
        EXPECT_EQ(x, c.vx) << c.x << "," << c.y;
        EXPECT_EQ(y, c.vy) << c.x << "," << c.y;
        EXPECT_EQ(w, c.vw) << c.x << "," << c.y;
        EXPECT_EQ(h, c.vh) << c.x << "," << c.y;
    }
    rect(10, 20, 30, 40);
    int x, y, w, h;
    gfx::getviewport(x, y, w, h);
    EXPECT_EQ(x, 90);
    EXPECT_EQ(y, 80);
}

} // namespace
} // namespace fw
