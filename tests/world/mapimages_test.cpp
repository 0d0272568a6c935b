// The map's images on the drawing layer: the shipped tileset cut into its
// tiles (in memory and on screen), the mask colour a tileset leaves behind,
// and the background a map names.
#include "mapfixture.h"
#include "platform/gfx_fixture.h"

#include "platform/gfx.h"
#include "world/mapimages.h"

#include <array>
#include <filesystem>

namespace fw::testing {
namespace {

class MapImages : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        ASSERT_TRUE(gfx::opengraphics(64, 64, false, "test")) << gfx::graphicserror();
    }

    // The 32 x 32 pixels of tile `i` of a tileset picture, cut by hand.
    static Pixmap tileof(const Pixmap& pm, int i) {
        const int cols = pm.width / 32;
        Pixmap out(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) out.set(x, y, pm.get(i % cols * 32 + x, i / cols * 32 + y));
        return out;
    }
};

TEST_F(MapImages, ShippedTilesetCutsIntoItsTiles) {
    namespace fs = std::filesystem;
    const fs::path run = FW_RUN_DIR;
    fs::copy_file(run / "gfx/tiles/standard.png", "gfx/tiles/standard.png");
    const Pixmap whole = loadpixmap("gfx/tiles/standard.png");
    ASSERT_FALSE(whole.empty());

    ASSERT_EQ(loadtiles("standard.png"), 1);
    ASSERT_EQ(tilecount, 31);
    ASSERT_EQ(tileimages.size(), 32u);
    ASSERT_TRUE(tilesetimg);
    EXPECT_EQ(tilesetimg->frames(), 32);
    int r = 0, g = 0, b = 0;
    gfx::getmaskcolor(r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 0, 255}));

    for (int i = 0; i <= tilecount; ++i) {
        SCOPED_TRACE(i);
        const auto& img = tileimages[static_cast<size_t>(i)];
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width(), 32);
        EXPECT_EQ(img->height(), 32);
        EXPECT_EQ(img->frames(), 1);
        EXPECT_TRUE(img->flags() & gfx::MASKED);
        EXPECT_TRUE(img->flags() & gfx::DYNAMIC);
        const Pixmap want = tileof(whole, i);
        EXPECT_EQ(img->pixels(0)->pixels, want.pixels);
        EXPECT_EQ(tilesetimg->pixels(i)->pixels, want.pixels);
    }

    // Two tiles drawn side by side show their own pixels.
    gfx::setblend(gfx::Blend::Solid);
    gfx::setcolor(255, 255, 255);
    gfx::setalpha(1);
    gfx::cls();
    gfx::drawimage(tileimages[5], 0, 0);
    gfx::drawimage(tileimages[12], 32, 0);
    const Pixmap shot = gfx::grabpixmap(0, 0, 64, 32);
    const Pixmap water = tileof(whole, 5), brick = tileof(whole, 12);
    for (int y = 0; y < 32; y += 7)
        for (int x = 0; x < 32; x += 5) {
            EXPECT_EQ(shot.get(x, y) & 0xFFFFFF, water.get(x, y) & 0xFFFFFF) << x << "," << y;
            EXPECT_EQ(shot.get(32 + x, y) & 0xFFFFFF, brick.get(x, y) & 0xFFFFFF) << x << "," << y;
        }
}

TEST_F(MapImages, MagentaIsTransparentFromTheTilesetOn) {
    Pixmap pm(64, 32, 0xFF204060);
    pm.set(3, 4, 0xFFFF00FF);   // tile 0
    pm.set(40, 10, 0xFFFF00FF); // tile 1
    ASSERT_TRUE(savepng(pm, "gfx/tiles/pink.png", 1));
    ASSERT_EQ(loadtiles("pink.png"), 1);
    EXPECT_EQ(tileimages[0]->pixels(0)->get(3, 4), 0u);
    EXPECT_EQ(tileimages[1]->pixels(0)->get(8, 10), 0u);
    EXPECT_EQ(tileimages[1]->pixels(0)->get(9, 10), 0xFF204060u);

    // The mask colour stays set for images loaded after the tileset.
    Pixmap res(2, 1, 0xFFFF00FF);
    res.set(1, 0, 0xFF010203);
    const auto img = gfx::loadimage(res, gfx::MASKED);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixels(0)->get(0, 0), 0u);
    EXPECT_EQ(img->pixels(0)->get(1, 0), 0xFF010203u);

    // A picture without one whole tile still sets the mask colour, and leaves no tiles.
    gfx::setmaskcolor(0, 0, 0);
    ASSERT_TRUE(savepng(Pixmap(31, 200, 0xFF000000), "gfx/tiles/thin.png", 1));
    EXPECT_EQ(loadtiles("thin.png"), 0);
    int r = 0, g = 0, b = 0;
    gfx::getmaskcolor(r, g, b);
    EXPECT_EQ(r + g + b, 255 + 255);
    EXPECT_TRUE(tileimages.empty());
    EXPECT_FALSE(tilesetimg);
}

TEST_F(MapImages, BackgroundLoadsOrIsRefusedWithALine) {
    Pixmap sky(40, 30, 0xFF336699);
    ASSERT_TRUE(savepng(sky, "gfx/backgrounds/Sky.PNG", 1));
    ASSERT_TRUE(savejpeg(sky, "gfx/backgrounds/dusk.jpg", 95));
    files::writefile("gfx/backgrounds/broken.png", "this is no picture");

    struct row {
        const char* named;
        bool loads;
        const char* line; // printed when not loaded; null for a silent none
    } rows[] = {
        {"sky.png", true, nullptr},      // found in any case
        {"dusk", true, nullptr},         // no dot: .jpg
        {"missing.png", false, nullptr}, // a missing background is no error
        {"broken.png", false, "the background 'gfx/backgrounds/broken.png' cannot be read"},
        {"../tiles/fixture.png", false, "is outside gfx/backgrounds"},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.named);
        freemap();
        newmap(3, 2);
        back_img = c.named;
        ASSERT_EQ(savemap("bg"), 1);
        freemap();
        conlines.clear();
        ASSERT_EQ(loadmap("bg"), 1) << maperror;
        EXPECT_EQ(backimage != nullptr, c.loads);
        if (c.loads) {
            EXPECT_EQ(backimage->width(), 40);
            EXPECT_EQ(backimage->height(), 30);
            EXPECT_EQ(backimage->flags(), gfx::DEFAULTFLAGS);
            EXPECT_TRUE(near(backimage->pixels(0)->get(20, 15), {0x33, 0x66, 0x99}, 4));
        }
        if (c.line)
            EXPECT_TRUE(printed(c.line));
        else
            EXPECT_EQ(conlines.size(), 1u) << conlines.back(); // only "load map 'bg'"
    }
    freemap();
    EXPECT_FALSE(backimage);
}

} // namespace
} // namespace fw::testing
