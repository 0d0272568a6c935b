// Images: masking, frames cut from a sheet, writing pixels, the texture
// pages behind many small images, and images that outlive a window.
#include "platform/gfx_fixture.h"
#include "support/tempfolder.h"

#include "platform/gfx_load.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace fw {

using testing::GfxTest;
using testing::imageof;
using testing::near;

TEST_F(GfxTest, MaskColourBecomesTransparentWhenMasked) {
    const uint32_t M = 0xFFFF00FF, R = 0xFFFF0000;
    gfx::setclscolor(0, 0, 80);
    gfx::cls();
    gfx::setmaskcolor(255, 0, 255);
    gfx::ImageRef masked = imageof(2, 1, {R, M}, gfx::MASKED);
    gfx::ImageRef plain = imageof(2, 1, {R, M}, 0);
    // The mask colour counts when the image is made, not when it is drawn.
    gfx::setmaskcolor(0, 0, 0);
    EXPECT_EQ(masked->pixels(0)->get(1, 0), 0u);
    EXPECT_EQ(plain->pixels(0)->get(1, 0), M);
    for (gfx::Blend mode : {gfx::Blend::Mask, gfx::Blend::Alpha}) {
        gfx::setblend(mode);
        gfx::drawimage(masked, 4, 4);
        gfx::drawimage(plain, 4, 8);
        Pixmap pm = shot();
        EXPECT_TRUE(near(pm.get(4, 4), {255, 0, 0}));
        EXPECT_TRUE(near(pm.get(5, 4), {0, 0, 80}));
        EXPECT_TRUE(near(pm.get(5, 8), {255, 0, 255}));
    }
}

TEST(GfxImage, FramesAreCutRowByRowFromASheet) {
    // A sheet of 3 x 2 cells of 2 x 2 pixels, cell k filled with colour k + 1.
    Pixmap sheet(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) sheet.set(x, y, 0xFF000000u | uint32_t((y / 2) * 3 + x / 2 + 1));
    gfx::ImageRef img = gfx::loadanimimage(sheet, 2, 2, 1, 4, 0);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->frames(), 4);
    EXPECT_EQ(img->width(), 2);
    EXPECT_EQ(img->height(), 2);
    for (int f = 0; f < 4; ++f) {
        const Pixmap* pm = img->pixels(f);
        ASSERT_TRUE(pm);
        EXPECT_EQ(pm->get(0, 0) & 0xFF, uint32_t(f + 2)) << "frame " << f;
        EXPECT_EQ(pm->get(1, 1) & 0xFF, uint32_t(f + 2)) << "frame " << f;
    }
    EXPECT_FALSE(img->pixels(4));
    EXPECT_FALSE(img->lock(-1));

    struct Bad {
        int cw, ch, first, count;
    };
    for (Bad b : {Bad{2, 2, 3, 4}, Bad{2, 2, 0, 0}, Bad{0, 2, 0, 1}, Bad{2, 2, -1, 2}, Bad{7, 2, 0, 1}})
        EXPECT_FALSE(gfx::loadanimimage(sheet, b.cw, b.ch, b.first, b.count, 0))
            << b.cw << "x" << b.ch << " from " << b.first << " count " << b.count;
    EXPECT_FALSE(gfx::loadimage(Pixmap(), 0));
    EXPECT_FALSE(gfx::createimage(0, 5));
    EXPECT_FALSE(gfx::createimage(100000, 100000));
}

TEST(GfxImage, AFileThatGivesNoImageSaysWhy) {
    testing::TempDir dir;
    ASSERT_TRUE(savepng(Pixmap(6, 4), dir.at("sheet.png"), 1));
    dir.put("text.png", "not a picture at all");
    struct Case {
        std::string file;
        int cw, count; // 0: loadimage, else loadanimimage of count cells cw x cw
        std::string why;
    };
    const Case cases[] = {
        {"none.png", 0, 0, "the file cannot be read"},
        {"text.png", 0, 0, "not a BMP, PNG or JPEG picture"},
        {"text.png", 2, 1, "not a BMP, PNG or JPEG picture"},
        {"sheet.png", 2, 7, "a picture of 6 x 4 pixels that does not hold the frames asked for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.count));
        const std::string path = dir.at(c.file);
        EXPECT_FALSE(c.count == 0 ? gfx::loadimage(path, 0) : gfx::loadanimimage(path, c.cw, c.cw, 0, c.count, 0));
        EXPECT_EQ(gfx::imageerror(), c.why);
    }
    // A load that works leaves no reason behind.
    EXPECT_TRUE(gfx::loadanimimage(dir.at("sheet.png"), 2, 2, 0, 6, 0));
    EXPECT_EQ(gfx::imageerror(), "");
}

TEST(GfxImage, APictureHandedOverBecomesItsFrameWithoutACopy) {
    // The loaders hand their decoded picture over; the drawing layer keeps
    // that very buffer instead of a second full copy.
    const uint32_t M = 0xFFFF00FF, R = 0xFFFF0000;
    gfx::setmaskcolor(255, 0, 255);
    Pixmap picture(300, 200, R);
    picture.set(7, 5, M);
    const uint32_t* buffer = picture.pixels.data();
    gfx::ImageRef img = gfx::loadimage(std::move(picture), gfx::MASKED);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixels(0)->pixels.data(), buffer);
    EXPECT_EQ(img->width(), 300);
    EXPECT_EQ(img->pixels(0)->get(7, 5), 0u); // masked in place
    EXPECT_EQ(img->pixels(0)->get(8, 5), R);

    Pixmap whole(40, 30, R);
    buffer = whole.pixels.data();
    img = gfx::loadanimimage(std::move(whole), 40, 30, 0, 1, 0);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixels(0)->pixels.data(), buffer);

    // A picture the caller keeps, or one cut into cells, is copied.
    Pixmap kept(40, 30, R);
    img = gfx::loadimage(kept, 0);
    ASSERT_TRUE(img);
    EXPECT_NE(img->pixels(0)->pixels.data(), kept.pixels.data());
    EXPECT_EQ(kept.pixels.size(), 40u * 30u);
    img = gfx::loadanimimage(std::move(kept), 20, 30, 0, 2, 0);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->frames(), 2);
    gfx::setmaskcolor(0, 0, 0);
}

TEST(GfxImage, HandlesAndAutomaticMidHandle) {
    gfx::setautomidhandle(true);
    gfx::ImageRef a = gfx::createimage(10, 6);
    gfx::setautomidhandle(false);
    gfx::ImageRef b = gfx::createimage(10, 6);
    EXPECT_FLOAT_EQ(a->handlex(), 5);
    EXPECT_FLOAT_EQ(a->handley(), 3);
    EXPECT_FLOAT_EQ(b->handlex(), 0);
    b->sethandle(2, 4);
    EXPECT_FLOAT_EQ(b->handley(), 4);
}

TEST_F(GfxTest, WrittenPixelsShowAtTheNextDrawOnly) {
    gfx::ImageRef img = gfx::createimage(2, 2);
    Pixmap* pm = img->lock(0);
    ASSERT_TRUE(pm);
    for (uint32_t& p : pm->pixels) p = 0xFF0000FF;
    img->unlock(0);
    gfx::drawimage(img, 2, 2);
    // Rewritten after the first draw: that draw keeps the old pixels.
    pm = img->lock(0);
    pm->set(1, 1, 0xFFFF0000);
    img->unlock(0);
    gfx::drawimage(img, 10, 2);
    Pixmap shown = shot();
    EXPECT_TRUE(near(shown.get(3, 3), {0, 0, 255}));
    EXPECT_TRUE(near(shown.get(11, 3), {255, 0, 0}));
    EXPECT_TRUE(near(shown.get(10, 2), {0, 0, 255}));
}

TEST(GfxImage, ImagesMadeBeforeTheWindowAndAcrossReopening) {
    gfx::closegraphics();
    gfx::ImageRef img = gfx::createimage(3, 3);
    for (uint32_t& p : img->lock(0)->pixels) p = 0xFF00FF00;
    img->unlock(0);
    gfx::drawimage(img, 0, 0); // no window: nothing happens
    EXPECT_TRUE(gfx::grabpixmap(0, 0, 4, 4).empty());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(gfx::opengraphics(16, 16, false, "test")) << gfx::graphicserror();
        EXPECT_EQ(gfx::graphicswidth(), 16);
        gfx::setviewport(0, 0, 16, 16);
        gfx::setblend(gfx::Blend::Alpha);
        gfx::setcolor(255, 255, 255);
        gfx::setalpha(1);
        gfx::setorigin(0, 0);
        gfx::setrotation(0);
        gfx::setscale(1, 1);
        gfx::drawimage(img, 4, 4);
        EXPECT_TRUE(near(gfx::grabpixmap(0, 0, 16, 16).get(6, 6), {0, 255, 0}));
        gfx::closegraphics();
    }
}

TEST_F(GfxTest, ManySmallImagesShareTexturePages) {
    // More 24 x 24 images than one page holds, each one colour, each drawn
    // shrunk to one pixel; then half are dropped and new ones take their place.
    const int n = W * H;
    auto colourof = [](int i, int salt) {
        return 0xFF000000u | uint32_t((i * 2654435761u + salt) & 0xFFFFFF);
    };
    auto make = [&](int i, int salt) {
        gfx::ImageRef img = gfx::createimage(24, 24, 1, 0);
        for (uint32_t& p : img->lock(0)->pixels) p = colourof(i, salt);
        return img;
    };
    std::vector<gfx::ImageRef> imgs;
    for (int i = 0; i < n; ++i) imgs.push_back(make(i, 0));
    auto check = [&](const std::vector<int>& salts) {
        gfx::cls();
        for (int i = 0; i < n; ++i) gfx::drawimagerect(imgs[size_t(i)], float(i % W), float(i / W), 1, 1);
        Pixmap pm = shot();
        int wrong = 0;
        for (int i = 0; i < n; ++i)
            if ((pm.get(i % W, i / W) & 0xFFFFFF) != (colourof(i, salts[size_t(i)]) & 0xFFFFFF)) ++wrong;
        return wrong;
    };
    std::vector<int> salts(size_t(n), 0);
    EXPECT_EQ(check(salts), 0);
    for (int i = 0; i < n; i += 2) imgs[size_t(i)].reset();
    for (int i = 0; i < n; i += 2) {
        imgs[size_t(i)] = make(i, 77);
        salts[size_t(i)] = 77;
    }
    EXPECT_EQ(check(salts), 0);
}

TEST_F(GfxTest, LargeFramesDrawToo) {
    gfx::ImageRef img = gfx::createimage(600, 20, 1, gfx::FILTERED);
    for (uint32_t& p : img->lock(0)->pixels) p = 0xFF808080;
    img->lock(0)->set(599, 19, 0xFFFF0000);
    gfx::drawimage(img, -560, 10);
    Pixmap pm = shot();
    EXPECT_TRUE(near(pm.get(0, 10), {128, 128, 128}));
    EXPECT_TRUE(near(pm.get(39, 29), {255, 0, 0}));
}

TEST_F(GfxTest, WideFramesGoUpInBandsWithoutSeams) {
    // So wide that a band holds a few rows only: every row must land where
    // it belongs, the edge rows repeated into the border included.
    const int w = 4000, h = 50;
    gfx::ImageRef img = gfx::createimage(w, h, 1, 0);
    Pixmap* pm = img->lock(0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pm->set(x, y, 0xFF000000u | uint32_t(y * 5) << 8 | uint32_t(x & 0xFF));
    img->unlock(0);
    gfx::setblend(gfx::Blend::Solid);
    gfx::drawimage(img, 0, -1);
    Pixmap shot1 = shot();
    for (int y = 0; y < H; ++y) EXPECT_TRUE(near(shot1.get(3, y), {0, (y + 1) * 5, 3})) << "row " << y + 1;
}

TEST(GfxWindow, StateAndModesWithoutTroubles) {
    EXPECT_TRUE(gfx::modeexists(640, 480, 32)); // the off-screen driver makes any mode
    EXPECT_FALSE(gfx::modeexists(640, 480, 12));
    EXPECT_FALSE(gfx::opengraphics(0, 480, false, "x"));
    EXPECT_FALSE(gfx::graphicserror().empty());
    EXPECT_FALSE(gfx::graphicsopen());
    gfx::setdriver(1);
    ASSERT_TRUE(gfx::opengraphics(32, 24, true, "Caf\xE9")) << gfx::graphicserror();
    EXPECT_EQ(gfx::driver(), 1);
    EXPECT_TRUE(gfx::graphicsopen());
    EXPECT_EQ(gfx::graphicsheight(), 24);
    gfx::settitle("Ferrowind \xA9");
    gfx::showcursor(false);
    gfx::setcolor(300, -5, 128);
    int r, g, b;
    gfx::getcolor(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    gfx::setalpha(2);
    EXPECT_EQ(gfx::getalpha(), 1);
    gfx::setblend(gfx::Blend(9)); // not a mode: ignored
    EXPECT_NE(int(gfx::getblend()), 9);
    gfx::closegraphics();
    gfx::setdriver(0);
}

TEST(GfxWindow, NoDisplayIsAClearFailure) {
    // Each in a fresh process, so that the video subsystem starts under the
    // case's environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* videodriver; // null: none asked for
        const char* says;
    };
    const Case cases[] = {
        {"nosuchdisplay", "no display can be opened"},
        // SDL would fall back to its off-screen driver here and show nothing.
        {nullptr, "no display found"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                if (c.videodriver)
                    setenv("SDL_VIDEODRIVER", c.videodriver, 1);
                else
                    unsetenv("SDL_VIDEODRIVER");
                bool ok = gfx::opengraphics(64, 48, false, "x");
                std::fprintf(stderr, "%s\n", gfx::graphicserror().c_str());
                _exit(!ok && gfx::graphicserror().find(c.says) != std::string::npos ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), c.says);
    }
}

} // namespace fw
